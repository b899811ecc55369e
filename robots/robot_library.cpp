/*
 * Keeps a snapshot of the robot files found by the last folder scan together with one selected
 * name, which Select checks against that snapshot and DeleteSelected joins to the folder to get
 * its path.
 */
#include "robots/robot_library.h"

namespace ZRK {

namespace {

const int32_t kFilesGrowBy = 256;

}  // namespace

RobotLibrary* gRobotLibrary = nullptr;

RobotLibrary::RobotLibrary() : RobotLibrary(GetModuleDirectory() + "..\\Robots") {}

RobotLibrary::RobotLibrary(const std::string& folder) : mFiles(kFilesGrowBy), mFolder(folder), mMasks(1) {
    gRobotLibrary = this;
    mMasks.Add("*.robot");
    Rescan();
}

RobotLibrary::~RobotLibrary() {
    // A library built later may own the global pointer by now, and must not lose it here.
    if (gRobotLibrary == this) gRobotLibrary = nullptr;
}

void RobotLibrary::Rescan() {
    ScanFolderTree(mMasks, mScan, mFolder, true);
    mFiles.Free();
    for (int32_t i = 0; i < mScan.mFiles.mCount; ++i) mFiles.Add(mScan.mFiles[i]);
    if (mSelected.empty() && mFiles.mCount > 0) mSelected = mFiles[0];
}

bool RobotLibrary::Select(const std::string& fileName) {
    if (mFiles.IndexOf(fileName) < 0) return false;
    mSelected = fileName;
    return true;
}

bool RobotLibrary::DeleteSelected() {
    if (mSelected.empty()) return false;
    const std::string path = mFolder + "\\" + mSelected;
    // A robot is deleted only once it is kept as a previous version.
    if (!BackupFile(path)) return false;
    const bool deleted = DeleteFile(path);
    // A missing thumbnail does not change the result.
    DeleteFile(path + ".png");
    return deleted;
}

}  // namespace ZRK
