#include "scan/keyedhash.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <random>

namespace {

// One lane of SipHash-1-3, the keyed hash that hash tables use against
// crafted keys.
class SipLane {
public:
    SipLane(std::uint64_t key0, std::uint64_t key1)
        : v0(key0 ^ 0x736f6d6570736575ull),
          v1(key1 ^ 0x646f72616e646f6dull),
          v2(key0 ^ 0x6c7967656e657261ull),
          v3(key1 ^ 0x7465646279746573ull)
    {
    }

    void Absorb(std::uint64_t word)
    {
        v3 ^= word;
        Round();
        v0 ^= word;
    }

    std::uint64_t Finish(std::uint64_t last)
    {
        Absorb(last);
        v2 ^= 0xff;
        Round();
        Round();
        Round();
        return v0 ^ v1 ^ v2 ^ v3;
    }

private:
    static std::uint64_t RotateLeft(std::uint64_t value, int bits) { return value << bits | value >> (64 - bits); }

    void Round()
    {
        v0 += v1, v1 = RotateLeft(v1, 13), v1 ^= v0, v0 = RotateLeft(v0, 32);
        v2 += v3, v3 = RotateLeft(v3, 16), v3 ^= v2;
        v0 += v3, v3 = RotateLeft(v3, 21), v3 ^= v0;
        v2 += v1, v1 = RotateLeft(v1, 17), v1 ^= v2, v2 = RotateLeft(v2, 32);
    }

    std::uint64_t v0, v1, v2, v3;
};

// Four words: a key of two words for each lane. Relaxed atomics, so that a
// new scan's keys reach the threads that hash without a race.
std::atomic<std::uint64_t> keys[4];
std::once_flag keysDrawn;

void DrawKeys()
{
    std::random_device device;
    for (std::atomic<std::uint64_t>& key : keys)
        key.store(std::uint64_t{device()} << 32 | device(), std::memory_order_relaxed);
}

std::uint64_t WordAt(const char* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

}  // namespace

// Two lanes of SipHash-1-3 with keys of their own take the even and the odd
// words, nearly as fast as an unkeyed hash: contents that differ, differ
// in a lane, so without the keys no one can make them collide, as anyone
// can under std::hash. seed (the hash of the blocks before) goes first.
std::uint64_t KeyedHash(const char* bytes, std::uint64_t length, std::uint64_t seed)
{
    std::call_once(keysDrawn, DrawKeys);
    SipLane even(keys[0].load(std::memory_order_relaxed), keys[1].load(std::memory_order_relaxed));
    SipLane odd(keys[2].load(std::memory_order_relaxed), keys[3].load(std::memory_order_relaxed));
    even.Absorb(seed);
    const char* const pairsEnd = bytes + (length & ~std::uint64_t{15});
    for (; bytes != pairsEnd; bytes += 16) {
        even.Absorb(WordAt(bytes));
        odd.Absorb(WordAt(bytes + 8));
    }
    if ((length & 8) != 0) {
        even.Absorb(WordAt(bytes));
        bytes += 8;
    }
    std::uint64_t last = 0;
    std::memcpy(&last, bytes, length & 7);
    return even.Finish(last | length << 56) ^ odd.Finish(length);
}

void NewHashKeys()
{
    std::call_once(keysDrawn, [] {});
    DrawKeys();
}
