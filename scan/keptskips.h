// What a run grouped beside others passes over, kept to be told when its
// turn comes: files are told of in the order one core would meet them.
#pragma once

#include "scan/scanhost.h"

#include <string>
#include <string_view>
#include <vector>

class KeptSkips {
public:
    void Keep(Skip what, const std::string& path, std::string_view reason)
    {
        kept.push_back(Told{what, path, std::string(reason)});
    }

    // Tells hearer (anything with Skipped(what, path, reason)) of each, in
    // the order they were kept.
    template <typename Hearer>
    void TellTo(Hearer& hearer) const
    {
        for (const Told& told : kept)
            hearer.Skipped(told.What, told.Path, told.Reason);
    }

private:
    struct Told {
        Skip What;
        std::string Path;
        std::string Reason;
    };

    std::vector<Told> kept;
};
