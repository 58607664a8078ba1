#pragma once

namespace shopcsv {

// Fixed points of long jobs where the crash and concurrency tests of the
// command line stop a child process, so that no test depends on timing:
//   SHOPCSV_FAULT_POINT=NAME  the process ends at once at NAME, as if killed;
//   SHOPCSV_PAUSE_POINT=NAME  at NAME it writes "paused at NAME" to stderr and
//                             waits for a line on stdin.
// Each acts at the first time its point is reached. With neither variable
// set a point costs one test of a flag.
void FaultPoint(const char *name);

} // namespace shopcsv
