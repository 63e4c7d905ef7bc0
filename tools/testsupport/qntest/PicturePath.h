#pragma once
// Where a test keeps a picture for a person to look at: the build's
// "screens" folder (made when missing), not the system's temporary folder,
// which pictures would fill run after run.
#include <filesystem>
#include <string>

#include <QString>

namespace qntest {

inline QString PicturePath(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(QN_BIN_DIR).parent_path() / "screens";
  std::filesystem::create_directories(folder);
  return QString::fromStdString((folder / name).string());
}

}  // namespace qntest
