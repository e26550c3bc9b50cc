// Writes one of the benchmark's trees, the same bytes for the same seed:
//
//   mixed      ~100,000 files in ~3,000 folders, sizes from bytes to
//              megabytes, about one file in five a copy (groups of 2 to 5),
//              and many files of equal size that are not copies (some equal
//              but for one byte)
//   same-size  50,000 files of 8 KiB that share their first KiB, a tenth of
//              them copies
//   many-tiny  1,000,000 files of 0 to 64 bytes, a tenth of them copies
//   few-large  20 files of 100 to 250 MB: originals, exact copies, and
//              copies that differ from their original in the last bytes only
//   colliding  4,096 files of 16 KiB, no two alike, that share their first
//              4 KiB and whose std::hash<std::string_view> is one value
//   ordinary   4,096 files of 16 KiB of random bytes, to time colliding against
//   pairs      1,000,000 files of 16 to 200 bytes in 1,000 folders, each
//              with exactly one twin somewhere in the tree (FILES files when
//              given, in folders of 1,000)
//
// usage: make_workload WORKLOAD FOLDER [SEED [FILES]]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

using Random = std::mt19937_64;

std::string RandomBytes(Random& random, std::size_t size)
{
    std::string bytes(size, '\0');
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const std::uint64_t word = random();
        std::memcpy(&bytes[i], &word, 8);
    }
    for (; i < size; ++i)
        bytes[i] = static_cast<char>(random());
    return bytes;
}

bool WriteWhole(const std::string& path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !ok) {
        std::perror(path.c_str());
        return false;
    }
    return true;
}

// Files numbered from 0 go to folders of perFolder files, perGroup folders
// to a parent: root/gA/dB/fN.
class Placement {
public:
    Placement(std::string root, int perFolder, int perGroup) : root(std::move(root)), perFolder(perFolder), perGroup(perGroup)
    {
        ::mkdir(this->root.c_str(), 0755);
    }

    std::string PathOf(long file) const
    {
        const long folder = file / perFolder;
        const std::string group = root + "/g" + std::to_string(folder / perGroup);
        const std::string leaf = group + "/d" + std::to_string(folder);
        if (file % perFolder == 0) {
            ::mkdir(group.c_str(), 0755);
            ::mkdir(leaf.c_str(), 0755);
        }
        return leaf + "/f" + std::to_string(file);
    }

private:
    std::string root;
    int perFolder;
    int perGroup;
};

// A size drawn evenly on a logarithmic scale between low and high.
std::size_t LogUniform(Random& random, double low, double high)
{
    std::uniform_real_distribution<double> exponent(std::log(low), std::log(high));
    return static_cast<std::size_t>(std::exp(exponent(random)));
}

bool Mixed(const std::string& root, Random& random)
{
    constexpr long files = 100000;
    const Placement place(root, 33, 50);
    struct Original {
        std::string bytes;
        int copies;
    };
    std::vector<Original> originals;  // the most recent, which copies are taken from
    for (long i = 0; i < files; ++i) {
        const int kind = static_cast<int>(random() % 100);
        std::string bytes;
        if (kind < 20 && !originals.empty()) {
            // A copy of an original that has fewer than four copies yet.
            Original& from = originals[random() % originals.size()];
            bytes = from.bytes;
            if (++from.copies == 4) {
                from = std::move(originals.back());
                originals.pop_back();
            }
        } else if (kind < 35 && !originals.empty()) {
            // The size of another file; half of them its bytes but one.
            const std::string& like = originals[random() % originals.size()].bytes;
            bytes = RandomBytes(random, like.size());
            if (kind < 27 && !like.empty()) {
                bytes = like;
                bytes[like.size() / 2 + random() % (like.size() - like.size() / 2)] ^= 0x20;
            }
        } else {
            const int band = static_cast<int>(random() % 100);
            const std::size_t size = band < 85 ? random() % 8192
                : band < 99                    ? LogUniform(random, 8192, 65536)
                                               : LogUniform(random, 65536, 2 << 20);
            bytes = RandomBytes(random, size);
            if (originals.size() >= 2000)
                originals[random() % originals.size()] = Original{bytes, 0};
            else
                originals.push_back(Original{bytes, 0});
        }
        if (!WriteWhole(place.PathOf(i), bytes))
            return false;
    }
    return true;
}

// One file in ten a copy of one of the most recent fresh contents, the rest
// fresh.
std::string CopyOrFresh(Random& random, std::vector<std::string>& recent, std::size_t kept,
                        const std::function<std::string()>& fresh)
{
    if (random() % 10 == 0 && !recent.empty())
        return recent[random() % recent.size()];
    std::string bytes = fresh();
    if (recent.size() < kept)
        recent.push_back(bytes);
    else
        recent[random() % recent.size()] = bytes;
    return bytes;
}

bool SameSize(const std::string& root, Random& random)
{
    constexpr long files = 50000;
    constexpr std::size_t size = 8192;
    const Placement place(root, 500, 10);
    const std::string head = RandomBytes(random, 1024);
    std::vector<std::string> recent;
    for (long i = 0; i < files; ++i) {
        const std::string bytes =
            CopyOrFresh(random, recent, 1000, [&] { return head + RandomBytes(random, size - head.size()); });
        if (!WriteWhole(place.PathOf(i), bytes))
            return false;
    }
    return true;
}

bool ManyTiny(const std::string& root, Random& random)
{
    constexpr long files = 1000000;
    const Placement place(root, 1000, 40);
    std::vector<std::string> recent;
    for (long i = 0; i < files; ++i) {
        const std::string bytes = CopyOrFresh(random, recent, 5000, [&] { return RandomBytes(random, random() % 65); });
        if (!WriteWhole(place.PathOf(i), bytes))
            return false;
    }
    return true;
}

// The twin of every file lies at a random place; the contents of a pair are
// drawn from the pair's own seed, so that no table of contents is kept.
bool Pairs(const std::string& root, Random& random, long files)
{
    files -= files % 2;
    std::vector<std::uint32_t> pairOf(static_cast<std::size_t>(files));
    for (long i = 0; i < files; ++i)
        pairOf[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i / 2);
    std::shuffle(pairOf.begin(), pairOf.end(), random);
    const std::uint64_t seed = random();
    const Placement place(root, 1000, 40);
    for (long i = 0; i < files; ++i) {
        Random contents(seed ^ (std::uint64_t{pairOf[static_cast<std::size_t>(i)]} * 0x9e3779b97f4a7c15u));
        if (!WriteWhole(place.PathOf(i), RandomBytes(contents, 16 + contents() % 185)))
            return false;
    }
    return true;
}

bool FewLarge(const std::string& root, Random& random)
{
    ::mkdir(root.c_str(), 0755);
    // Seven originals, each with an exact copy and a copy whose last bytes
    // differ; six of them with that set only, one with a second near copy.
    long written = 0;
    for (int original = 0; original < 7 && written < 20; ++original) {
        const std::size_t size = (100u << 20) + random() % (150u << 20);
        const std::string bytes = RandomBytes(random, size);
        const std::string folder = root + "/set" + std::to_string(original);
        ::mkdir(folder.c_str(), 0755);
        if (!WriteWhole(folder + "/original", bytes) || !WriteWhole(folder + "/copy", bytes))
            return false;
        written += 2;
        const int nearCopies = original == 0 ? 2 : 1;
        for (int n = 0; n < nearCopies && written < 20; ++n) {
            std::string near = bytes;
            for (std::size_t i = 1; i <= 8; ++i)
                near[size - i] = static_cast<char>(near[size - i] ^ (n + 1));
            if (!WriteWhole(folder + "/near" + std::to_string(n), near))
                return false;
            ++written;
        }
    }
    return true;
}

// libstdc++'s std::hash<std::string_view> (its _Hash_bytes, seeded with a
// public constant) takes the bytes eight at a time: hash = (hash ^ mix(word))
// * mul, where mix is invertible. Whatever came before, a last word can
// therefore be chosen to bring the hash to any value: files with a random
// middle and such a last word all get one hash.
constexpr std::uint64_t hashMul = (std::uint64_t{0xc6a4a793} << 32) + 0x5bd1e995;
constexpr std::uint64_t hashSeed = 0xc70f6907;

constexpr std::uint64_t ShiftMix(std::uint64_t v)  // its own inverse
{
    return v ^ (v >> 47);
}

// The inverse of an odd number modulo 2^64, by Newton's iteration.
constexpr std::uint64_t InverseOf(std::uint64_t odd)
{
    std::uint64_t x = odd;
    for (int i = 0; i < 5; ++i)
        x *= 2 - odd * x;
    return x;
}

// Replaces the last eight bytes of bytes (a multiple of eight long) so that
// its hash is the one every call gives.
void MakeHashCollide(std::string& bytes)
{
    constexpr std::uint64_t target = 0x5eed5eed5eed5eedull;  // any value
    constexpr std::uint64_t inverse = InverseOf(hashMul);
    static_assert(hashMul * inverse == 1);
    const std::size_t words = bytes.size() / 8;
    std::uint64_t hash = hashSeed ^ (bytes.size() * hashMul);
    for (std::size_t i = 0; i + 1 < words; ++i) {
        std::uint64_t word;
        std::memcpy(&word, &bytes[i * 8], 8);
        hash = (hash ^ ShiftMix(word * hashMul) * hashMul) * hashMul;
    }
    const std::uint64_t last = ShiftMix(((target * inverse) ^ hash) * inverse) * inverse;
    std::memcpy(&bytes[(words - 1) * 8], &last, 8);
}

constexpr long sixteenKiBFiles = 4096;
constexpr std::size_t sixteenKiB = 16384;

// One head for all, so that heads do not tell the files apart either.
bool Colliding(const std::string& root, Random& random)
{
    const Placement place(root, 512, 8);
    const std::string head = RandomBytes(random, 4096);
    std::size_t hash = 0;
    for (long i = 0; i < sixteenKiBFiles; ++i) {
        std::string bytes = head + RandomBytes(random, sixteenKiB - head.size());
        MakeHashCollide(bytes);
        // Checked against the library this was built with.
        const std::size_t its = std::hash<std::string_view>{}(bytes);
        if (i > 0 && its != hash) {
            std::fprintf(stderr, "make_workload: this std::hash is not the one the colliding files are made for\n");
            return false;
        }
        hash = its;
        if (!WriteWhole(place.PathOf(i), bytes))
            return false;
    }
    return true;
}

bool Ordinary(const std::string& root, Random& random)
{
    const Placement place(root, 512, 8);
    for (long i = 0; i < sixteenKiBFiles; ++i) {
        if (!WriteWhole(place.PathOf(i), RandomBytes(random, sixteenKiB)))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_workload mixed|same-size|many-tiny|few-large|colliding|ordinary|pairs FOLDER [SEED [FILES]]\n");
        return 2;
    }
    const std::string workload = argv[1];
    const std::string root = argv[2];
    Random random(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1);
    std::function<bool(const std::string&, Random&)> make;
    if (workload == "mixed")
        make = Mixed;
    else if (workload == "same-size")
        make = SameSize;
    else if (workload == "many-tiny")
        make = ManyTiny;
    else if (workload == "few-large")
        make = FewLarge;
    else if (workload == "colliding")
        make = Colliding;
    else if (workload == "ordinary")
        make = Ordinary;
    else if (workload == "pairs") {
        const long files = argc > 4 ? std::strtol(argv[4], nullptr, 10) : 1000000;
        make = [files](const std::string& folder, Random& r) { return Pairs(folder, r, files); };
    }
    if (!make) {
        std::fprintf(stderr, "make_workload: unknown workload %s\n", workload.c_str());
        return 2;
    }
    return make(root, random) ? 0 : 1;
}
