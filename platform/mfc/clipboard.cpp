#include "platform/mfc/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPointer>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTreeView>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QImage>
#include <QMimeData>
#include <QScreen>
#include <QShowEvent>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "internal.h"
#include "platform/datetext.h"
#include "platform/emf.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/rc.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "platform/win_qt.h"

IMPLEMENT_DYNAMIC(CFileDialog, CObject)

// ---- global memory

namespace {
struct Block {
  std::vector<char> bytes;
  int locks = 0;
};
}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
  auto* b = new Block;
  b->bytes.assign(bytes, 0);
  (void)flags;
  return b;
}
void* GlobalLock(HGLOBAL block) {
  if (!block) return nullptr;
  auto* b = static_cast<Block*>(block);
  ++b->locks;
  return b->bytes.data();
}
BOOL GlobalUnlock(HGLOBAL block) {
  if (!block) return FALSE;
  auto* b = static_cast<Block*>(block);
  if (b->locks > 0) --b->locks;
  return b->locks > 0;
}
HGLOBAL GlobalFree(HGLOBAL block) {
  delete static_cast<Block*>(block);
  return nullptr;
}
size_t GlobalSize(HGLOBAL block) { return block ? static_cast<Block*>(block)->bytes.size() : 0; }

// ---- the clipboard

namespace {

struct Clipboard {
  bool open = false;
  HWND owner = nullptr;
  std::map<UINT, HANDLE> owned;  // what this process put or read back
  std::map<UINT, std::string> names;
};

Clipboard& Board() {
  static auto* board = new Clipboard;
  return *board;
}

QClipboard* QtBoard() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr; }

// Metafiles travel as the bytes of an EMF file.
const QString kEmfMime = QStringLiteral("image/x-emf");

void Release(UINT format, HANDLE data) {
  if (format == CF_BITMAP) ::DeleteObject(data);
  else if (format == CF_ENHMETAFILE) ::DeleteEnhMetaFile(static_cast<HENHMETAFILE>(data));
  else GlobalFree(data);
}

void Forget(UINT format) {
  auto& owned = Board().owned;
  auto it = owned.find(format);
  if (it == owned.end()) return;
  Release(format, it->second);
  owned.erase(it);
}

QString MimeOf(UINT format) { return "application/x-qn-" + QString::fromStdString(Board().names[format]); }

HGLOBAL BlockOf(const std::string& bytes, bool terminate) {
  HGLOBAL g = GlobalAlloc(GHND, bytes.size() + (terminate ? 1 : 0));
  std::memcpy(GlobalLock(g), bytes.data(), bytes.size());
  GlobalUnlock(g);
  return g;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  Clipboard& c = Board();
  if (c.open) return FALSE;
  c.open = true;
  c.owner = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  if (!Board().open) return FALSE;
  Board().open = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!Board().open) return FALSE;
  for (UINT f : {CF_TEXT, CF_BITMAP}) Forget(f);
  std::vector<UINT> all;
  for (auto& [f, h] : Board().owned) all.push_back(f);
  for (UINT f : all) Forget(f);
  if (QClipboard* q = QtBoard()) q->clear();
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  if (!Board().open || !data) return nullptr;
  QClipboard* q = QtBoard();
  if (!q) return nullptr;
  Forget(format);
  auto* mime = new QMimeData;
  // The other formats already there stay.
  if (const QMimeData* now = q->mimeData()) {
    for (const QString& f : now->formats())
      if (f.startsWith("application/x-qn-") || f == kEmfMime) mime->setData(f, now->data(f));
    if (now->hasText()) mime->setText(now->text());
    if (now->hasImage()) mime->setImageData(now->imageData());
  }
  if (format == CF_TEXT) {
    std::string text(static_cast<const char*>(GlobalLock(data)), strnlen(static_cast<const char*>(GlobalLock(data)), GlobalSize(data)));
    GlobalUnlock(data);
    GlobalUnlock(data);
    mime->setText(platform::FromSjis(text));
  } else if (format == CF_BITMAP) {
    QImage image = platform::BitmapImage(static_cast<HBITMAP>(data));
    if (image.isNull()) {
      delete mime;
      return nullptr;
    }
    mime->setImageData(image);
  } else if (format == CF_ENHMETAFILE) {
    auto* metafile = static_cast<HENHMETAFILE>(data);
    QByteArray bytes(static_cast<qsizetype>(::GetEnhMetaFileBits(metafile, 0, nullptr)), '\0');
    if (bytes.isEmpty()) {
      delete mime;
      return nullptr;
    }
    ::GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()));
    mime->setData(kEmfMime, bytes);
  } else {
    std::string bytes(static_cast<const char*>(GlobalLock(data)), GlobalSize(data));
    GlobalUnlock(data);
    mime->setData(MimeOf(format), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  q->setMimeData(mime);
  Board().owned[format] = data;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  QClipboard* q = QtBoard();
  if (!Board().open || !q) return nullptr;
  const QMimeData* mime = q->mimeData();
  if (!mime) return nullptr;
  HANDLE made = nullptr;
  if (format == CF_TEXT && mime->hasText()) {
    made = BlockOf(platform::ToSjis(mime->text()), true);
  } else if (format == CF_BITMAP && mime->hasImage()) {
    QImage image = qvariant_cast<QImage>(mime->imageData()).convertToFormat(QImage::Format_RGB32);
    HBITMAP b = platform::CreateSurfaceBitmap(image.width(), image.height());
    QImage surface = platform::BitmapSurface(b);
    for (int y = 0; y < image.height(); ++y)
      std::memcpy(surface.scanLine(y), image.constScanLine(y), static_cast<size_t>(image.width()) * 4);
    made = b;
  } else if (format == CF_ENHMETAFILE && mime->hasFormat(kEmfMime)) {
    QByteArray bytes = mime->data(kEmfMime);
    made = ::SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), reinterpret_cast<const BYTE*>(bytes.constData()));
  } else if (Board().names.count(format) && mime->hasFormat(MimeOf(format))) {
    QByteArray bytes = mime->data(MimeOf(format));
    made = BlockOf(std::string(bytes.constData(), static_cast<size_t>(bytes.size())), false);
  }
  if (!made) return nullptr;
  // Read-back copies belong to the clipboard, as the data it hands out does.
  auto it = Board().owned.find(format);
  if (it != Board().owned.end() && it->second != made) Release(format, it->second);
  Board().owned[format] = made;
  return made;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  QClipboard* q = QtBoard();
  const QMimeData* mime = q ? q->mimeData() : nullptr;
  if (!mime) return FALSE;
  if (format == CF_TEXT || format == CF_UNICODETEXT) return mime->hasText();
  if (format == CF_BITMAP || format == CF_DIB) return mime->hasImage();
  if (format == CF_ENHMETAFILE) return mime->hasFormat(kEmfMime);
  return Board().names.count(format) && mime->hasFormat(MimeOf(format));
}

namespace platform::mfc {

std::string RegisteredFormatName(UINT format) {
  auto it = Board().names.find(format);
  return it == Board().names.end() ? std::string() : it->second;
}

UINT RegisteredFormatOf(const std::string& name) {
  for (const auto& [id, n] : Board().names)
    if (n == name) return id;
  return 0;
}

}  // namespace platform::mfc

UINT RegisterClipboardFormatA(const char* name) {
  // Clipboard formats share the numbers of registered window messages.
  UINT id = ::RegisterWindowMessageA(name);
  if (id) Board().names[id] = name;
  return id;
}

int GetClipboardFormatNameA(UINT format, char* name, int max) {
  if (!name || max <= 0) return 0;
  name[0] = '\0';
  const auto& names = Board().names;
  auto it = names.find(format);
  if (it == names.end()) return 0;
  const int n = std::min(max - 1, static_cast<int>(it->second.size()));
  std::memcpy(name, it->second.data(), static_cast<size_t>(n));
  name[n] = '\0';
  return n;
}

// ---- file dialogs

CFileDialog::CFileDialog(BOOL open, const char* defaultExt, const char* fileName, DWORD flags, const char* filter,
                         CWnd* parent)
    : m_bOpenFileDialog(open), m_strDefExt(defaultExt), m_strFileName(fileName), m_strFilter(filter),
      m_dwFlags(flags), m_pParentWnd(parent) {}

CFileDialog::~CFileDialog() = default;

namespace {

// The kind Qt's own dialog lists beside each name, worded as the Japanese
// system words it: Debian's translation of Qt has no text for these.
class FileKinds : public QFileIconProvider {
 public:
  QString type(const QFileInfo& info) const override {
    if (info.isRoot()) return QString::fromUtf8("ドライブ");
    if (info.isDir()) return QString::fromUtf8("ファイル フォルダー");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QString::fromUtf8("ファイル") : suffix.toUpper() + QString::fromUtf8(" ファイル");
  }
};

// The sizes and dates Qt's own dialog lists beside each name, as the
// Japanese system lists them whatever the machine's locale: a file's size
// in whole kilobytes rounded up, thousands grouped ("1 KB", "2,442 KB"; a
// folder shows none), and the system's short date with a 24-hour time
// ("2026/01/02 09:05"), as the rest of the program shows dates.
class FileDates : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role == Qt::DisplayRole && files && index.column() == kSizeColumn) {
      const QModelIndex file = mapToSource(index);
      if (files->isDir(file)) return QString();
      return Kilobytes(files->size(file));
    }
    if (role == Qt::DisplayRole && files && index.column() == kDateColumn) {
      const QDateTime when = files->lastModified(mapToSource(index));
      if (!when.isValid()) return QString();
      const QDate day = when.date();
      return QString::fromStdString(platform::SystemShortDate(day.year(), day.month(), day.day())) + ' ' +
             when.time().toString("HH:mm");
    }
    return QIdentityProxyModel::data(index, role);
  }

  static QString Kilobytes(qint64 bytes) {
    QString digits = QString::number((std::max<qint64>(bytes, 0) + 1023) / 1024);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, ',');
    return digits + QStringLiteral(" KB");
  }

  static constexpr int kSizeColumn = 1;  // name, size, kind, date
  static constexpr int kKindColumn = 2;
  static constexpr int kDateColumn = 3;
};

// Widens the size and kind columns of the detail view to the widest text a
// listed folder shows in them, so that no size or kind is cut.
void FitListedTexts(QTreeView* view, const QString& folder) {
  auto* proxy = qobject_cast<QAbstractProxyModel*>(view->model());
  auto* files = proxy ? qobject_cast<QFileSystemModel*>(proxy->sourceModel()) : nullptr;
  if (!files) return;
  const QModelIndex parent = proxy->mapFromSource(files->index(folder));
  const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) +
                     2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view);
  QHeaderView* header = view->header();
  for (const int column : {FileDates::kSizeColumn, FileDates::kKindColumn}) {
    int widest = 0;
    for (int row = 0; row < proxy->rowCount(parent); ++row)
      widest = std::max(widest, view->fontMetrics().horizontalAdvance(proxy->index(row, column, parent).data().toString()));
    if (widest + margin > header->sectionSize(column)) header->resizeSection(column, widest + margin);
  }
}

// The extra row of a file dialog: its controls' commands go to the dialog.
class FileDialogRow : public CDialog {
 public:
  explicit FileDialogRow(CFileDialog* owner) : owner_(owner) {}
  ~FileDialogRow() override {
    if (m_hWnd) DestroyWindow();
    if (holder_.m_hWnd) holder_.DestroyWindow();
  }
  // A child row needs a parent: a hidden window of its own holds it until
  // a dialog shows it.
  BOOL CreateRow(UINT id) {
    if (!holder_.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)) return FALSE;
    return Create(id, &holder_);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (owner_->OnRowCommand(LOWORD(wParam), HIWORD(wParam))) return TRUE;
    return CWnd::OnCommand(wParam, lParam);
  }
  // Enter and Esc belong to the file dialog, not to its row.
  void OnOK() override {}
  void OnCancel() override {}

 private:
  CFileDialog* owner_;
  CWnd holder_;
};

}  // namespace

void CFileDialog::SetTemplate(UINT id, HINSTANCE module) {
  m_nTemplateId = id;
  m_hTemplateModule = module;
  m_dwFlags |= OFN_ENABLETEMPLATE;
}

CWnd* CFileDialog::GetRow() const { return m_pRow.get(); }

CWnd* CFileDialog::GetDlgItem(int id) const { return m_pRow ? m_pRow->GetDlgItem(id) : nullptr; }

bool CFileDialog::MakeRow() {
  m_pRow.reset();
  if (!(m_dwFlags & OFN_ENABLETEMPLATE) || !m_nTemplateId) return false;
  std::optional<AfxResourceModule> scope;
  if (m_hTemplateModule) scope.emplace(m_hTemplateModule);
  auto row = std::make_unique<FileDialogRow>(this);
  if (!row->CreateRow(m_nTemplateId)) return false;
  m_pRow = std::move(row);
  OnInitRow();
  return true;
}

namespace {

// Qt places a dialog's frame centred on its owner within the work area,
// but it moves an X window the window manager has not framed yet by its
// inner place: over a low owner (the main window in single-window mode)
// the dialog's inner top came to the work area's top and the window
// manager's caption above the screen, where the dialog cannot be taken to
// move it. Placed by Qt as it shows, unframed yet, it comes down below the
// work area's top by a caption's height where it lies higher: that of the
// program's other framed windows, else the style's.
class CaptionInTheWorkArea : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

 protected:
  void showEvent(QShowEvent* event) override {
    QFileDialog::showEvent(event);  // Qt's place
    QScreen* shown = screen();
    if (event->spontaneous() || !shown || frameGeometry() != geometry()) return;
    int caption = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window != this && window->isVisible())
        caption = std::max(caption, window->geometry().y() - window->frameGeometry().y());
    if (caption <= 0) caption = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int top = shown->availableGeometry().top() + caption;
    if (y() < top) move(x(), top);
  }
};

}  // namespace

std::unique_ptr<QFileDialog> CFileDialog::MakeQtDialog() {
  // "Text (*.txt)|*.txt||" becomes Qt's "Text (*.txt);;...".
  QStringList filters;
  QStringList parts = platform::FromSjis(m_strFilter.str()).split('|');
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i].isEmpty()) filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
  // The program names its folders the Windows way ("...\\User\\Workspace");
  // Qt only knows the folder as it is on disk, and starts elsewhere otherwise.
  QString start = platform::FromSjis(platform::NativePath(m_strInitialDir.str()));
  // A dialog that names no folder starts in the user's documents, as the
  // system's own does the first time, never in the folder the program was
  // started from.
  if (start.isEmpty()) {
    start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (start.isEmpty() || !QFileInfo(start).isDir()) start = QDir::homePath();
  }
  if (!m_strFileName.IsEmpty()) {
    // A proposed name may be a whole path named the Windows way (the file a
    // setting holds, "...\\Res\\wav\\alert.wav"): the dialog then starts in
    // that file's folder with the file chosen. A plain name is kept as
    // spelled.
    const std::string proposed = m_strFileName.str();
    const bool path = proposed.find_first_of("\\/") != std::string::npos;
    const QString name = platform::FromSjis(path ? platform::NativePath(proposed) : proposed);
    start = QFileInfo(name).isAbsolute() ? name : start + "/" + name;
  }
  QWidget* parent = m_pParentWnd ? m_pParentWnd->GetWidget() : nullptr;
  // Without a title of the caller's the dialog has the system's own, that of
  // the Japanese system the program was made for, not Qt's "Save As".
  const QString title = !m_strTitle.IsEmpty()  ? platform::FromSjis(m_strTitle.str())
                        : m_bOpenFileDialog ? QString::fromUtf8("開く")
                                            : QString::fromUtf8("名前を付けて保存");
  std::unique_ptr<QFileDialog> dialog =
      std::make_unique<CaptionInTheWorkArea>(parent, title, start, filters.join(";;"));
  // Modal, it offers close alone on its caption: minimised, it would leave
  // its owner disabled with nothing on the screen to answer.
  platform::MakeCloseAloneDialog(dialog.get());
  static FileKinds kinds;
  dialog->setIconProvider(&kinds);
  dialog->setProxyModel(new FileDates(dialog.get()));
  if (auto* view = dialog->findChild<QTreeView*>("treeView")) {
    if (auto* files = dialog->findChild<QFileSystemModel*>())
      QObject::connect(files, &QFileSystemModel::directoryLoaded, view,
                       [view](const QString& folder) { FitListedTexts(view, folder); });
    // The date column is wide enough for a whole date and time.
    QHeaderView* header = view->header();
    const int needed = view->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00")) +
                       4 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view);
    header->resizeSection(FileDates::kDateColumn, std::max(header->sectionSize(FileDates::kDateColumn), needed));
  }
  // Its list of kinds shows each filter's text as the caller wrote it
  // ("Wav Files ( *.wav )"), not with the patterns Qt reads appended again.
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  dialog->setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog->setFileMode(!m_bOpenFileDialog                       ? QFileDialog::AnyFile
                      : (m_dwFlags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                           : QFileDialog::ExistingFile);
  if (QWidget* row = m_pRow ? m_pRow->GetWidget() : nullptr) {
    // The row goes under the dialog's own controls, which only Qt's own
    // dialog has.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
      row->setParent(dialog.get());
      row->setMinimumSize(row->size());
      grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount());
      row->show();
    }
  }
  return dialog;
}

INT_PTR CFileDialog::DoModal() {
  m_paths.clear();
  MakeRow();
  INT_PTR result = IDCANCEL;
  platform::mfc::ModalLoop loop{platform::mfc::ModalLoop::FileDialog, m_pParentWnd, nullptr, {0, 0}, this};
  if (std::optional<INT_PTR> answer = platform::mfc::AskModalHook(loop)) {
    result = *answer == IDOK && !m_paths.empty() ? IDOK : IDCANCEL;
  } else {
    std::unique_ptr<QFileDialog> dialog = MakeQtDialog();
    // A parent window destroyed while the dialog runs (the program quits
    // from inside its loop) takes the Qt dialog with it: nothing was chosen.
    QPointer<QFileDialog> alive(dialog.get());
    const int chosen = dialog->exec();
    if (!alive) {
      (void)dialog.release();
    } else {
      if (chosen == QDialog::Accepted)
        for (const QString& path : dialog->selectedFiles())
          if (!path.isEmpty()) m_paths.push_back(CString(platform::ToSjis(path)));
      // The row is the row window's own; it must not go with the Qt dialog.
      if (QWidget* row = m_pRow ? m_pRow->GetWidget() : nullptr) {
        row->hide();
        row->setParent(nullptr);
      }
    }
    result = m_paths.empty() ? IDCANCEL : IDOK;
  }
  m_pRow.reset();
  return result;
}

CString CFileDialog::GetPathName() const {
  CString path = m_paths.empty() ? CString() : m_paths.front();
  // A save dialog adds the default extension to a name without one.
  if (!m_bOpenFileDialog && !path.IsEmpty() && !m_strDefExt.IsEmpty() && GetFileExt().IsEmpty())
    path += "." + m_strDefExt;
  return path;
}

CString CFileDialog::GetFileName() const {
  CString path = m_paths.empty() ? CString() : m_paths.front();
  int cut = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  return path.Mid(cut + 1);
}

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
  CString path = m_paths.empty() ? CString() : m_paths.front();
  int cut = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  return cut < 0 ? CString() : path.Left(cut);
}

POSITION CFileDialog::GetStartPosition() const {
  return m_paths.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(1));
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  size_t i = static_cast<size_t>(reinterpret_cast<intptr_t>(pos)) - 1;
  CString path = i < m_paths.size() ? m_paths[i] : CString();
  pos = i + 1 < m_paths.size() ? reinterpret_cast<POSITION>(static_cast<intptr_t>(i + 2)) : nullptr;
  return path;
}
