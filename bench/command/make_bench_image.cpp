// Writes the test card at any size, for the whole-command comparison:
// make_bench_image WIDTH HEIGHT OUT
#include "lumograph/image/image_file.h"
#include "lumograph/image/test_card.h"
#include <cstdio>
#include <cstdlib>

// Makes a test card of the size given and saves it under the name given. It ends with 2 for a
// wrong number of arguments, 1 when making or saving the card fails, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_bench_image WIDTH HEIGHT OUT\n");
        return 2;
    }
    Outcome<Image> card = MakeTestCard(std::atoi(argv[1]), std::atoi(argv[2]));
    if (!card.ok()) {
        std::fprintf(stderr, "make_bench_image: %s\n", card.failure().message.c_str());
        return 1;
    }
    SaveOptions options;
    // Set here, so the compression level does not depend on the default.
    options.pngLevel = 6;
    Status saved = SaveImageFile(card.value(), argv[3], options);
    if (!saved.ok()) {
        std::fprintf(stderr, "make_bench_image: %s\n", saved.failure().message.c_str());
        return 1;
    }
    return 0;
}
