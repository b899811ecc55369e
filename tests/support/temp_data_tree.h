// A data directory of its own for a test: a temporary folder holding bin/ with
// the program copied in and the data folders beside it, so that a test never
// writes into the project's data/.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace ZRK {
namespace test {

class TempDataTree {
public:
    TempDataTree() {
        char pattern[] = "/tmp/zrk-data-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made) mRoot = made;
    }
    ~TempDataTree() {
        if (!mRoot.empty()) Run("rm -rf '" + mRoot + "'");
    }
    TempDataTree(const TempDataTree&) = delete;
    TempDataTree& operator=(const TempDataTree&) = delete;

    bool IsValid() const { return !mRoot.empty(); }
    const std::string& GetRoot() const { return mRoot; }
    std::string GetPath(const std::string& relative) const { return mRoot + "/" + relative; }

    // Copies the project's data folders (without the built program) and the
    // program itself into bin/.
    bool CopyProjectData(const std::string& sourceData, const std::string& program) {
        if (!IsValid()) return false;
        if (!Run("mkdir -p '" + mRoot + "/bin'")) return false;
        for (const char* folder : {"Textures", "Editor", "Robots", "Scenes", "Recordings"}) {
            std::string from = sourceData + "/" + folder;
            struct stat info;
            if (stat(from.c_str(), &info) == 0 && !Run("cp -r '" + from + "' '" + mRoot + "/'")) return false;
        }
        return program.empty() || Run("cp '" + program + "' '" + mRoot + "/bin/'");
    }

private:
    static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }
    std::string mRoot;
};

}  // namespace test
}  // namespace ZRK
