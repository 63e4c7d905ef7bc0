#pragma once
// The first page of a PDF file as a picture, rendered by poppler's
// pdftoppm at `dpi` into "<pdf>.page.png"; a null image when it fails.
#include <QImage>
#include <QProcess>
#include <QString>

#include <string>

namespace qntest {

inline QImage RenderPdfPage(const std::string& pdf, int dpi) {
  const QString out = QString::fromStdString(pdf) + ".page";
  QProcess render;
  render.start("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", QString::fromStdString(pdf), out});
  if (!render.waitForFinished(60000) || render.exitCode() != 0) return QImage();
  return QImage(out + ".png");
}

}  // namespace qntest
