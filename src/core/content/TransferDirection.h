#pragma once

namespace shopcsv {

// Which way data moves between the shop programs' files and the store.
enum class TransferDirection {
    Import, // shop file -> store
    Export, // store -> shop file
};

} // namespace shopcsv
