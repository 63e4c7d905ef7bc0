#pragma once
// The pictures of the input tests go to the folder QN_KVC_PICTURES names.
#include <QImage>
#include <QString>

#include <cstdlib>
#include <string>

namespace kvctest {

inline void KeepInputPicture(const QImage& image, const std::string& name) {
  if (const char* folder = std::getenv("QN_KVC_PICTURES"))
    image.save(QString::fromStdString(std::string(folder) + "/" + name));
}

}  // namespace kvctest
