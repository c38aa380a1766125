// A fresh folder for one test's files, removed with everything in it afterwards.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumograph-test-XXXXXX").string();
        folder = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(folder); }
    std::string Path(const std::string& name) const { return folder + "/" + name; }
    // Every entry of the folder, hidden ones too (a left-over temporary file shows).
    size_t EntryCount() const {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
            ++count;
        return count;
    }
    const std::string& path() const { return folder; }

  private:
    std::string folder;
};
