// How two folder paths stand to each other, on folder boundaries and on the
// exact bytes: /data/Database does not lie under /data/Data, "/" holds every
// folder, and a trailing "/" does not make another folder.
#pragma once

#include <string_view>

bool SameFolder(std::string_view a, std::string_view b);
// True when inner lies somewhere below outer (not when they are the same).
bool LiesUnder(std::string_view inner, std::string_view outer);
