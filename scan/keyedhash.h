// The hash that sorts candidates for comparison. File contents are input
// anyone can craft, so the hash is keyed: without the key nobody can make
// files collide, as anyone can under an unkeyed hash, and a run of crafted
// files costs what a run of ordinary ones does.
#pragma once

#include <cstdint>

// The hash of length bytes, chained after seed (0, or the hash of the bytes
// before). Safe to call from several threads.
std::uint64_t KeyedHash(const char* bytes, std::uint64_t length, std::uint64_t seed);

// Draws new random keys: each scan hashes with keys of its own. Called before
// the scan's comparison starts, never while hashes are being compared.
void NewHashKeys();
