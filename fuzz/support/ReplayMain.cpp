// Replays a fuzz target's seed corpus and a fixed set of deterministic
// mutations of it, so the target runs in every test run without libFuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

Bytes mutate(Bytes input, std::mt19937 &rng)
{
    const int steps = 1 + int(rng() % 4);
    for (int i = 0; i < steps; ++i) {
        switch (rng() % 5) {
        case 0: // flip a byte
            if (!input.empty())
                input[rng() % input.size()] ^= uint8_t(1u << (rng() % 8));
            break;
        case 1: // drop a range
            if (!input.empty()) {
                const size_t at = rng() % input.size();
                const size_t len = std::min<size_t>(input.size() - at, 1 + rng() % 16);
                input.erase(input.begin() + long(at), input.begin() + long(at + len));
            }
            break;
        case 2: { // insert an interesting byte
            static const uint8_t interesting[] = {0, 0xff, '"', '\\', '{', '}', '[', ']', ',', ':', '\n', 0x80};
            const size_t at = input.empty() ? 0 : rng() % (input.size() + 1);
            input.insert(input.begin() + long(at), interesting[rng() % sizeof interesting]);
            break;
        }
        case 3: // duplicate a range
            if (!input.empty() && input.size() < (1u << 20)) {
                const size_t at = rng() % input.size();
                const size_t len = std::min<size_t>(input.size() - at, 1 + rng() % 64);
                Bytes chunk(input.begin() + long(at), input.begin() + long(at + len));
                input.insert(input.begin() + long(at), chunk.begin(), chunk.end());
            }
            break;
        default: // truncate
            if (!input.empty())
                input.resize(rng() % input.size());
            break;
        }
    }
    return input;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<Bytes> seeds{Bytes{}};
    if (argc > 1 && std::filesystem::is_directory(argv[1])) {
        for (const auto &entry : std::filesystem::directory_iterator(argv[1])) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    std::mt19937 rng(20261217);
    size_t runs = 0;
    for (const Bytes &seed : seeds) {
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
        ++runs;
        for (int i = 0; i < 300; ++i) {
            const Bytes m = mutate(seed, rng);
            LLVMFuzzerTestOneInput(m.data(), m.size());
            ++runs;
        }
    }
    std::printf("replayed %zu inputs from %zu seeds\n", runs, seeds.size());
    return 0;
}
