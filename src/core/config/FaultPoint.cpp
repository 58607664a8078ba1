#include "core/config/FaultPoint.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace shopcsv {

namespace {

struct Points
{
    QByteArray exitAt;
    QByteArray pauseAt;
    bool any = false;
};

Points &points()
{
    static Points set = [] {
        Points p;
        p.exitAt = qgetenv("SHOPCSV_FAULT_POINT");
        p.pauseAt = qgetenv("SHOPCSV_PAUSE_POINT");
        p.any = !p.exitAt.isEmpty() || !p.pauseAt.isEmpty();
        return p;
    }();
    return set;
}

} // namespace

void FaultPoint(const char *name)
{
    Points &p = points();
    if (!p.any)
        return;
    if (p.exitAt == name)
        std::_Exit(86); // no clean-up of any kind, as a kill would leave it
    if (p.pauseAt == name) {
        p.pauseAt.clear();
        std::fprintf(stderr, "paused at %s\n", name);
        std::fflush(stderr);
        int c = 0;
        while ((c = std::getchar()) != EOF && c != '\n') { }
    }
}

} // namespace shopcsv
