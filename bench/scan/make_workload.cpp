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
//
// usage: make_workload WORKLOAD FOLDER [SEED]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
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

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_workload mixed|same-size|many-tiny|few-large FOLDER [SEED]\n");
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
    if (!make) {
        std::fprintf(stderr, "make_workload: unknown workload %s\n", workload.c_str());
        return 2;
    }
    return make(root, random) ? 0 : 1;
}
