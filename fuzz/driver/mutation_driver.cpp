// A bounded, deterministic fuzzing run for a target's LLVMFuzzerTestOneInput, for the
// targets built by the main compiler: every seed as it is, then `runs` inputs made by
// mutating seeds (bit flips, random bytes, inserted, removed and repeated runs, splices
// of two seeds, cuts) with a fixed-seed generator, so a failure is found again by the
// same command. A crash, a sanitizer report or a failed check ends the process.
//   NAME --runs N [--seed S] [--max-len L] SEED_FOLDER_OR_FILE...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void AddSeeds(const std::filesystem::path& path, std::vector<Bytes>& seeds) {
    if (!std::filesystem::is_directory(path)) {
        seeds.push_back(ReadFile(path));
        return;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end()); // the same order on every machine
    for (const auto& file : files)
        seeds.push_back(ReadFile(file));
}

Bytes Mutate(const std::vector<Bytes>& seeds, std::mt19937_64& random, size_t maxLength) {
    auto below = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(random() % n); };
    Bytes input = seeds[below(seeds.size())];
    int steps = 1 + static_cast<int>(below(4));
    for (int step = 0; step < steps; ++step) {
        size_t at = below(input.size() + 1);
        switch (below(7)) {
        case 0: // flip a bit
            if (!input.empty())
                input[below(input.size())] ^= static_cast<uint8_t>(1u << below(8));
            break;
        case 1: // a random byte, often one of the telling ones
            if (!input.empty()) {
                static const uint8_t telling[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, ' ', '\n', '9', '-'};
                input[below(input.size())] =
                    below(2) ? telling[below(sizeof telling)] : static_cast<uint8_t>(random());
            }
            break;
        case 2: { // insert random bytes
            Bytes run(1 + below(8));
            for (uint8_t& b : run)
                b = static_cast<uint8_t>(random());
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
            break;
        }
        case 3: { // remove a run
            size_t length = std::min(input.size() - std::min(at, input.size()), 1 + below(16));
            input.erase(input.begin() + static_cast<std::ptrdiff_t>(at),
                        input.begin() + static_cast<std::ptrdiff_t>(at + length));
            break;
        }
        case 4: { // repeat a run
            if (input.empty())
                break;
            size_t from = below(input.size());
            size_t length = std::min(input.size() - from, 1 + below(32));
            Bytes run(input.begin() + static_cast<std::ptrdiff_t>(from),
                      input.begin() + static_cast<std::ptrdiff_t>(from + length));
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
            break;
        }
        case 5: { // splice: this input's head, another seed's tail
            const Bytes& other = seeds[below(seeds.size())];
            size_t from = below(other.size() + 1);
            input.resize(at);
            input.insert(input.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
            break;
        }
        default: // cut
            input.resize(at);
            break;
        }
    }
    if (input.size() > maxLength)
        input.resize(maxLength);
    return input;
}
} // namespace

int main(int argc, char** argv) {
    long runs = 1000;
    uint64_t seed = 1;
    size_t maxLength = 1 << 16;
    std::vector<Bytes> seeds;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::atol(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--max-len" && i + 1 < argc)
            maxLength = std::strtoull(argv[++i], nullptr, 10);
        else
            AddSeeds(arg, seeds);
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "%s: no seeds\n", argv[0]);
        return 2;
    }
    for (const Bytes& input : seeds)
        LLVMFuzzerTestOneInput(input.data(), input.size());
    std::mt19937_64 random(seed);
    for (long run = 0; run < runs; ++run) {
        Bytes input = Mutate(seeds, random, maxLength);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%s: %zu seeds and %ld mutated inputs, seed %llu: no failure\n", argv[0], seeds.size(), runs,
                static_cast<unsigned long long>(seed));
    return 0;
}
