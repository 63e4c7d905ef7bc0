#pragma once
// Command bars: the menu bar, toolbars and pop-up bars of a frame.
//
// A bar holds controls (buttons, pop-ups, combo boxes, edit boxes, labels
// and custom controls); its Qt widget (QMenuBar, QToolBar or QMenu) is
// rebuilt from the controls whenever they change, so the controls are the
// one truth that callers read and write. A control's hide flags keep it
// out of the widget while it stays among the controls.
//
// Commands: executing a control calls CXTPCommandBars::OnExecute, which
// sends WM_COMMAND (wParam the id) to the owner window; a combo or edit box
// sends the owner WM_NOTIFY XTP_CONTROL_EXECUTED (frame.h) first. Update: before a
// pop-up shows and on UpdateCommandBars, every control without the
// manual-update flag is handed to the update handler, which sets its
// enabled and checked state (the frame binds it to its update-UI route).
// Controls made from ids (toolbar resources, SetButtons) are first offered
// to the owner by WM_XTP_BEFORECREATECONTROL.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QAction>
#include <QPointer>
#include <QWidget>

#include "platform/gdi.h"
#include "platform/mfc/object.h"
#include "platform/mfc/oledrop.h"
#include "platform/toolkit/base.h"

class QAction;
class QImage;
class QMainWindow;
class QMenu;
class QPoint;
class QWidget;

class CXTPCommandBar;
class CXTPCommandBars;
class CXTPCustomizeDrag;
class CXTPControl;
class CXTPControls;
class CXTPPopupBar;

enum XTPControlType {
  xtpControlError,
  xtpControlButton,
  xtpControlPopup,
  xtpControlButtonPopup,
  xtpControlSplitButtonPopup,
  xtpControlComboBox,
  xtpControlEdit,
  xtpControlCustom,
  xtpControlLabel,
};

enum XTPBarType { xtpBarTypeNormal, xtpBarTypeMenuBar, xtpBarTypePopup };
enum XTPBarPosition { xtpBarTop, xtpBarBottom, xtpBarLeft, xtpBarRight, xtpBarFloating, xtpBarPopup, xtpBarNone };

// Hide flags of a control; any set flag keeps it out of its bar's widget.
constexpr DWORD xtpHideGeneric = 0x01;
constexpr DWORD xtpHideWrap = 0x02;
constexpr DWORD xtpHideDocTemplate = 0x04;
constexpr DWORD xtpHideScroll = 0x08;
constexpr DWORD xtpHideCustomize = 0x10;  // hidden as by the user's customisation
constexpr DWORD xtpHideExpand = 0x20;

// Control flags.
constexpr DWORD xtpFlagManualUpdate = 0x04;  // the update handler leaves it alone
constexpr DWORD xtpFlagNoMovable = 0x40;

// What the owner receives with WM_XTP_BEFORECREATECONTROL. The owner may
// put a control of its own into pControl (the bar adopts it) and answer
// TRUE; TRUE with pControl left null vetoes the control.
struct XTP_COMMANDBARS_CREATECONTROL {
  int nID = 0;
  XTPControlType controlType = xtpControlButton;
  CXTPCommandBar* pCommandBar = nullptr;
  CXTPControl* pControl = nullptr;
  BOOL bToolBar = FALSE;
  int nIndex = -1;
};

class CXTPControl : public CObject {
  DECLARE_DYNCREATE(CXTPControl)

 public:
  explicit CXTPControl(XTPControlType type = xtpControlButton);
  ~CXTPControl() override;
  CXTPControl(const CXTPControl&) = delete;
  CXTPControl& operator=(const CXTPControl&) = delete;

  XTPControlType GetType() const { return type_; }
  int GetID() const { return id_; }
  void SetID(int id);
  const std::string& GetCaption() const { return caption_; }
  void SetCaption(std::string_view caption);
  const std::string& GetTooltip() const { return tooltip_; }
  void SetTooltip(std::string_view tooltip);
  const std::string& GetParameter() const { return parameter_; }
  void SetParameter(std::string_view parameter) { parameter_ = parameter; }
  DWORD_PTR GetTag() const { return tag_; }
  void SetTag(DWORD_PTR tag) { tag_ = tag; }
  DWORD GetHideFlags() const { return hideFlags_; }
  void SetHideFlags(DWORD flags);
  void SetHideFlag(DWORD flag, BOOL set);
  BOOL IsVisible() const { return hideFlags_ == 0; }
  BOOL GetBeginGroup() const { return beginGroup_; }
  void SetBeginGroup(BOOL beginGroup);
  BOOL GetEnabled() const { return enabled_; }
  void SetEnabled(BOOL enabled);
  BOOL GetChecked() const { return checked_; }
  void SetChecked(BOOL checked);
  DWORD GetFlags() const { return flags_; }
  void SetFlags(DWORD flags) { flags_ = flags; }
  BOOL IsTemporary() const { return temporary_; }
  void SetTemporary(BOOL temporary) { temporary_ = temporary; }
  // The image manager id of its icon; the command id unless set.
  int GetIconId() const { return iconId_ > 0 ? iconId_ : id_; }
  void SetIconId(int id);

  CXTPControls* GetControls() const { return controls_; }
  CXTPCommandBar* GetParent() const;
  CXTPCommandBars* GetCommandBars() const;
  int GetIndex() const;

  // A new control of the same class with the same state (and, for a
  // pop-up with recursive set, a copy of its bar).
  virtual CXTPControl* Clone(BOOL recursive) const;
  virtual void Copy(const CXTPControl* from, BOOL recursive);
  // The user chose the control.
  virtual void OnExecute();
  // Called for each control of a bar just before the bar is shown; lists
  // that are built at that moment (window lists, recent files) do it here.
  virtual void OnCalcDynamicSize(DWORD mode);
  // The widget of a control that is more than a button (edit, combo box,
  // label, custom); null for buttons and pop-ups.
  virtual QWidget* CreateWidget(QWidget* parent);
  // Customise mode: the effect of dropping the control onto the bar
  // (DROPEFFECT_NONE refuses it); by default a customisable bar takes a
  // copy or the control itself.
  virtual DROPEFFECT OnCustomizeDragOver(CXTPCommandBar* target, BOOL copy) const;

  // The action that shows it in its bar's widget (null while not shown).
  QAction* GetAction() const { return action_.data(); }

 protected:
  void Changed();  // the bar's widget must show a new state
  std::shared_ptr<int> life_ = std::make_shared<int>(0);  // queued executions check it

 private:
  friend class CXTPControls;
  friend class CXTPCommandBar;
  XTPControlType type_;
  int id_ = 0;
  int iconId_ = 0;
  std::string caption_;
  std::string tooltip_;
  std::string parameter_;
  DWORD_PTR tag_ = 0;
  DWORD hideFlags_ = 0;
  DWORD flags_ = 0;
  BOOL beginGroup_ = FALSE;
  BOOL enabled_ = TRUE;
  BOOL checked_ = FALSE;
  BOOL temporary_ = FALSE;
  CXTPControls* controls_ = nullptr;
  QPointer<QAction> action_;
};

class CXTPControlButton : public CXTPControl {
  DECLARE_DYNCREATE(CXTPControlButton)

 public:
  CXTPControlButton() : CXTPControl(xtpControlButton) {}
  CXTPControl* Clone(BOOL recursive) const override;
};

class CXTPControlPopup : public CXTPControl {
  DECLARE_DYNCREATE(CXTPControlPopup)

 public:
  explicit CXTPControlPopup(XTPControlType type = xtpControlPopup);
  ~CXTPControlPopup() override;
  // The bar that drops down; made with the control.
  CXTPPopupBar* GetCommandBar() const { return popup_.get(); }
  CXTPControl* Clone(BOOL recursive) const override;
  void Copy(const CXTPControl* from, BOOL recursive) override;
  // Called as the bar drops down (TRUE), before its controls are shown,
  // and as it closes (FALSE); a control that fills its bar on demand does
  // it here.
  virtual BOOL OnSetPopup(BOOL popup);

 private:
  std::unique_ptr<CXTPPopupBar> popup_;
};

// The application's recent files (CRecentFileList of the window-class
// layer) as commands from the first id on, built after the control as its
// bar is about to show: the control itself stays hidden while it lists
// entries, and shows as itself in customise mode.
class CRecentFileList;
class CXTPControlRecentFileList : public CXTPControlButton {
  DECLARE_DYNCREATE(CXTPControlRecentFileList)

 public:
  // The list it shows: the application's (null when it has none).
  virtual CRecentFileList* GetRecentFileList();
  // The command of the first entry; entries have ids up to 16 after it.
  virtual int GetFirstMruID() { return 57616; }
  // With a list: the entries of the last opening go (those following the
  // control whose ids are entries'); then, unless the control has no bar
  // or the bar is in customise mode (the control shows, enabled), an empty
  // list hides and disables the control, and otherwise each entry with a
  // display name (relative to the current folder) follows as a temporary
  // button "&n name" (n = entry + start + 1, modulo 10; "&" of the name
  // doubled), after a group separator when the control is not first.
  void OnCalcDynamicSize(DWORD mode) override;
  CXTPControl* Clone(BOOL recursive) const override;
};

// The MDI frame's window list (CMDIFrameWnd::GetWindowList, at most
// nWindowListMax entries), built at the end of the control's bar (the
// Window menu, after whatever else fills it) as the bar is about to show:
// each entry a temporary button with its caption whose command is the
// child's own id (the frame activates that child), the active one checked,
// after a group separator. The control itself stays hidden.
class CXTPControlWindowList : public CXTPControlButton {
  DECLARE_DYNCREATE(CXTPControlWindowList)

 public:
  void OnCalcDynamicSize(DWORD mode) override;
  CXTPControl* Clone(BOOL recursive) const override;
};

class CXTPControlComboBox : public CXTPControl {
  DECLARE_DYNCREATE(CXTPControlComboBox)

 public:
  CXTPControlComboBox() : CXTPControl(xtpControlComboBox) {}
  int AddString(std::string_view text);
  // Puts an entry before the one at the index (at the end for -1 or an
  // index past the end); the index it got, -1 for an index below -1. The
  // selection stays on the entry it was on.
  int InsertString(int index, std::string_view text);
  // A value kept with each entry (0 for a new one); CB_ERR (-1) from
  // GetItemData and SetItemData for an index out of range.
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  void ResetContent();
  int GetCount() const { return static_cast<int>(items_.size()); }
  std::string GetLBText(int index) const;
  int GetCurSel() const { return current_; }
  void SetCurSel(int index);
  // The text of the edit field (of the selected entry for a box without
  // one). Typing keeps it current; Enter in the edit field executes the
  // control, as does choosing an entry from the list.
  std::string GetEditText() const;
  void SetEditText(std::string_view text);
  // TRUE: the box has an edit field.
  void SetDropDownListStyle(BOOL editable) { editable_ = editable; }
  BOOL GetDropDownListStyle() const { return editable_; }
  void SetWidth(int width) { width_ = width; }
  int GetWidth() const { return width_; }
  // How many entries the opened list shows at once.
  void SetDropDownItemCount(int count) { dropDownItems_ = count; }
  int GetDropDownItemCount() const { return dropDownItems_; }
  CXTPControl* Clone(BOOL recursive) const override;
  void Copy(const CXTPControl* from, BOOL recursive) override;
  QWidget* CreateWidget(QWidget* parent) override;
  // Called just before the list opens; a box whose entries change behind
  // it refills them here (the open list shows what it holds afterwards).
  virtual void OnDropDown();
  // What the shown box does when its list is opened: OnDropDown, then the
  // entries go to the box.
  void DropDown(QWidget* box);

 private:
  std::vector<std::string> items_;
  std::vector<DWORD_PTR> itemData_;  // beside items_, one per entry
  int current_ = -1;
  std::string editText_;
  BOOL editable_ = FALSE;
  int width_ = 100;
  int dropDownItems_ = 10;
};

class CXTPControlEdit : public CXTPControl {
  DECLARE_DYNCREATE(CXTPControlEdit)

 public:
  CXTPControlEdit() : CXTPControl(xtpControlEdit) {}
  std::string GetEditText() const { return text_; }
  void SetEditText(std::string_view text);
  void SetWidth(int width) { width_ = width; }
  CXTPControl* Clone(BOOL recursive) const override;
  QWidget* CreateWidget(QWidget* parent) override;

 private:
  std::string text_;
  int width_ = 100;
};

class CXTPControlStatic : public CXTPControl {
  DECLARE_DYNCREATE(CXTPControlStatic)

 public:
  CXTPControlStatic() : CXTPControl(xtpControlLabel) {}
  CXTPControl* Clone(BOOL recursive) const override;
  QWidget* CreateWidget(QWidget* parent) override;
};

// A control whose widget the caller makes: the factory is called each
// time the bar's widget is built.
class CXTPControlCustom : public CXTPControl {
  DECLARE_DYNCREATE(CXTPControlCustom)

 public:
  using Factory = std::function<QWidget*(QWidget* parent)>;
  explicit CXTPControlCustom(Factory factory = {}) : CXTPControl(xtpControlCustom), factory_(std::move(factory)) {}
  void SetFactory(Factory factory) { factory_ = std::move(factory); }
  CXTPControl* Clone(BOOL recursive) const override;
  QWidget* CreateWidget(QWidget* parent) override;

 private:
  Factory factory_;
};

class CXTPControls {
 public:
  explicit CXTPControls(CXTPCommandBar* bar) : bar_(bar) {}
  ~CXTPControls();
  CXTPControls(const CXTPControls&) = delete;
  CXTPControls& operator=(const CXTPControls&) = delete;

  int GetCount() const { return static_cast<int>(controls_.size()); }
  CXTPControl* GetAt(int index) const;
  int IndexOf(const CXTPControl* control) const;
  // Makes a control of the type (offered to the owner first, see
  // XTP_COMMANDBARS_CREATECONTROL) and inserts it before `before` (-1: at
  // the end). Null when the owner vetoed it.
  CXTPControl* Add(XTPControlType type, int id, std::string_view parameter = {}, int before = -1,
                   BOOL temporary = FALSE);
  // Adopts a control made by the caller.
  CXTPControl* Add(CXTPControl* control, int id, std::string_view parameter = {}, int before = -1,
                   BOOL temporary = FALSE);
  // A control for the id as a toolbar or menu makes it: offered to the
  // owner (WM_XTP_BEFORECREATECONTROL) first, else a control of the type
  // with the id's string as caption and tool tip. Null when vetoed.
  CXTPControl* AddFromId(int id, XTPControlType type = xtpControlButton, int before = -1);
  CXTPControl* FindControl(int id) const;
  CXTPControl* FindControl(XTPControlType type, int id, BOOL visibleOnly, BOOL recursive) const;
  void Remove(CXTPControl* control);
  void Remove(int index);
  void RemoveAll();
  // Takes the control out without deleting it: the caller owns it (null
  // when it is not one of these).
  CXTPControl* Detach(CXTPControl* control);

  CXTPCommandBar* GetParent() const { return bar_; }
  CXTPCommandBars* GetCommandBars() const;

 private:
  CXTPCommandBar* bar_;
  std::vector<std::unique_ptr<CXTPControl>> controls_;
};

class CXTPCommandBar : public CObject {
  DECLARE_DYNAMIC(CXTPCommandBar)

 public:
  ~CXTPCommandBar() override;
  CXTPCommandBar(const CXTPCommandBar&) = delete;
  CXTPCommandBar& operator=(const CXTPCommandBar&) = delete;

  XTPBarType GetType() const { return type_; }
  XTPBarPosition GetPosition() const { return position_; }
  CXTPControls* GetControls() { return &controls_; }
  const CXTPControls* GetControls() const { return &controls_; }
  UINT GetBarID() const { return barId_; }
  void SetBarID(UINT id);
  const std::string& GetTitle() const { return title_; }
  void SetTitle(std::string_view title);
  virtual BOOL IsVisible() const;
  virtual void SetVisible(BOOL visible);
  BOOL IsBuiltIn() const { return builtIn_; }
  void SetBuiltIn(BOOL builtIn) { builtIn_ = builtIn; }
  BOOL IsCustomizable() const { return customizable_; }
  void EnableCustomization(BOOL enable) { customizable_ = enable; }
  BOOL IsCloseable() const { return closeable_; }
  void SetCloseable(BOOL closeable) { closeable_ = closeable; }
  // Made by tearing a pop-up off (removed from its bars when hidden).
  BOOL IsTearOff() const { return tearOff_; }
  void SetTearOff(BOOL tearOff) { tearOff_ = tearOff; }
  DWORD GetFlags() const { return flags_; }
  void SetFlags(DWORD add, DWORD remove = 0) { flags_ = (flags_ | add) & ~remove; }
  BOOL IsTrackingMode() const { return tracking_; }
  // Its command bars are in customise mode.
  BOOL IsCustomizeMode() const;
  virtual void SetTrackingMode(BOOL tracking);
  CXTPCommandBars* GetCommandBars() const { return commandBars_; }
  // Also for the bars of its pop-up controls.
  void SetCommandBars(CXTPCommandBars* bars);

  // The bar's widget, made on first use; it is rebuilt from the controls
  // whenever they change.
  QWidget* GetWidget();
  QWidget* PeekWidget() const { return widget_.data(); }
  // The bar's rectangle in screen coordinates as the frame's layout last
  // placed it (empty while the bar has no widget).
  void GetWindowRect(RECT* rect) const;
  // Runs the update handler over the controls and shows the result.
  void OnUpdateCmdUI();
  // Lets every control prepare for showing (OnCalcDynamicSize), then
  // updates and rebuilds the widget.
  void PrepareToShow();
  // Re-makes the widget's content from the controls.
  void RefreshBar();
  virtual CXTPCommandBar* Clone(BOOL recursive) const = 0;

 protected:
  CXTPCommandBar(XTPBarType type, XTPBarPosition position);
  // Makes the empty widget of this kind of bar.
  virtual QWidget* MakeWidget() = 0;
  // Shows or hides the widget and leaves the visibility asked for (what
  // IsVisible of the base and the saved layout tell) as it was.
  void ShowWidget(BOOL show);
  // Copies title, id, flags and (clones of) the controls.
  void CopyBar(const CXTPCommandBar* from, BOOL recursive);
  void ControlChanged(CXTPControl* control);
  friend class CXTPControl;
  friend class CXTPControlComboBox;
  friend class CXTPControls;
  friend class CXTPCommandBars;

  XTPBarType type_;
  XTPBarPosition position_;
  CXTPControls controls_{this};
  UINT barId_ = 0;
  std::string title_;
  BOOL visible_ = TRUE;
  BOOL builtIn_ = TRUE;
  BOOL customizable_ = TRUE;
  BOOL closeable_ = TRUE;
  BOOL tearOff_ = FALSE;
  BOOL tracking_ = FALSE;
  DWORD flags_ = 0;
  CXTPCommandBars* commandBars_ = nullptr;
  QPointer<QWidget> widget_;
  bool rebuilding_ = false;
};

// A drop-down menu of controls.
class CXTPPopupBar : public CXTPCommandBar {
  DECLARE_DYNCREATE(CXTPPopupBar)

 public:
  static CXTPPopupBar* CreatePopupBar(CXTPCommandBars* bars);
  QMenu* GetMenu();
  // Shows the pop-up at a global position and returns the id of the
  // chosen control (0 when none); the command is executed as well unless
  // noNotify is set.
  int TrackPopupMenu(const QPoint& at, BOOL noNotify = FALSE);
  CXTPCommandBar* Clone(BOOL recursive) const override;
  // The pop-up control the bar drops down from (null for a bar of its own).
  CXTPControlPopup* GetControlPopup() const { return controlPopup_; }
  void SetControlPopup(CXTPControlPopup* control) { controlPopup_ = control; }

 protected:
  CXTPPopupBar() : CXTPCommandBar(xtpBarTypePopup, xtpBarPopup) {}
  QWidget* MakeWidget() override;

 private:
  CXTPControlPopup* controlPopup_ = nullptr;
};

class CXTPToolBar : public CXTPCommandBar {
  DECLARE_DYNCREATE(CXTPToolBar)

 public:
  CXTPToolBar();
  // Controls from the toolbar resource of the id (its buttons, offered to
  // the owner first); with loadIcons the bitmap of the same id gives the
  // icons. FALSE when the resource is missing or the icons cannot be set.
  virtual BOOL LoadToolBar(UINT id, BOOL loadIcons = TRUE);
  // Buttons from ids; 0 starts a group. FALSE for a null list.
  BOOL SetButtons(const UINT* ids, int count);
  // Remembers the current controls as the bar's original ones (Reset).
  void CreateOriginalControls();
  // Puts copies of the original controls in place of the current ones;
  // FALSE (nothing changed) when the bar has none.
  // The application's own controls come back, and a stored change of the
  // user's is dropped (the bar is no longer customised).
  BOOL ResetToOriginal();
  const CXTPControls* GetOriginalControls() const { return original_.get(); }
  // The user changed the controls in customise mode (or LoadBarState put a
  // stored change back): SaveBarState keeps the controls of such a built-in
  // bar, and LoadBarState puts them in place of the application's.
  BOOL IsCustomized() const { return customized_; }
  void SetCustomized(BOOL customized) { customized_ = customized ? TRUE : FALSE; }
  void SetIconSize(int cx, int cy);
  int GetIconWidth() const { return iconWidth_; }
  int GetIconHeight() const { return iconHeight_; }
  CXTPCommandBar* Clone(BOOL recursive) const override;
  // Where the bar docks when its frame shows it first.
  void SetPosition(XTPBarPosition position) { position_ = position; }

 protected:
  CXTPToolBar(XTPBarType type);
  QWidget* MakeWidget() override;
  void CopyToolBar(const CXTPToolBar* from, BOOL recursive);

 private:
  std::unique_ptr<CXTPControls> original_;
  BOOL customized_ = FALSE;
  int iconWidth_ = 16;
  int iconHeight_ = 16;
};

class CXTPMenuBar : public CXTPToolBar {
  DECLARE_DYNCREATE(CXTPMenuBar)

 public:
  CXTPMenuBar();
  CXTPCommandBar* Clone(BOOL recursive) const override;

 protected:
  QWidget* MakeWidget() override;
};

// Icons by command id, shared by the command bars and docking panes.
class CXTPImageManager {
 public:
  CXTPImageManager();
  ~CXTPImageManager();
  // Cuts the bitmap resource of the id (the resource chain) into images of
  // cx by cy and gives them to the ids in order (0 ids are skipped, as in
  // a toolbar resource). Pixels of the mask colour become transparent.
  BOOL SetIcons(UINT bitmapId, const UINT* ids, int count, int cx, int cy);
  BOOL SetIcons(HBITMAP bitmap, const UINT* ids, int count, int cx, int cy);
  void SetIcon(const QImage& image, UINT id);
  // The icon of the id (null image when none).
  QImage GetImage(UINT id) const;
  BOOL HasIcon(UINT id) const;
  int GetCount() const;
  void RemoveAll();
  void SetMaskColor(COLORREF mask) { mask_ = mask; }
  COLORREF GetMaskColor() const { return mask_; }
  BOOL IsAlphaIconsSupported() const { return TRUE; }
  // Disabled icons drawn faded from the icon itself (on by default).
  void SetDrawDisabledIcons(BOOL draw) { drawDisabled_ = draw; }
  BOOL GetDrawDisabledIcons() const { return drawDisabled_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  COLORREF mask_ = RGB(255, 0, 255);
  BOOL drawDisabled_ = TRUE;
};

struct CXTPCommandBarsOptions {
  BOOL bAlwaysShowFullMenus = TRUE;
  BOOL bShowExpandButtonAlways = FALSE;
  BOOL bLargeIcons = FALSE;
  BOOL bToolBarScreenTips = TRUE;
  BOOL bShowContextMenuAccelerators = FALSE;
  BOOL bDirtyState = FALSE;
  BOOL bSyncFloatingBars = TRUE;
  BOOL bShowTextBelowIcons = FALSE;
  int nWindowListMax = 9;  // entries of a window-list control
};

class CXTPCommandBars : public CObject {
  DECLARE_DYNCREATE(CXTPCommandBars)

 public:
  CXTPCommandBars();
  ~CXTPCommandBars() override;
  CXTPCommandBars(const CXTPCommandBars&) = delete;
  CXTPCommandBars& operator=(const CXTPCommandBars&) = delete;

  // The frame the bars live in, and the window that receives their
  // commands and notifications.
  void AttachFrame(QMainWindow* frame, HWND owner);
  QMainWindow* GetFrame() const { return frame_; }
  HWND GetOwner() const { return owner_; }

  // The menu bar: made empty with the caption and filled by the menu
  // loader from the menu resource of the id (by default the menu scripts
  // of the resource chain; null restores that loader). Null when the
  // loader fails.
  using MenuLoader = std::function<bool(UINT menuId, CXTPControls* into)>;
  static void SetMenuLoader(MenuLoader loader);
  CXTPMenuBar* SetMenu(std::string_view caption, UINT menuId);
  CXTPMenuBar* GetMenuBar() const { return menuBar_; }

  // A new toolbar of the class (a CXTPToolBar or derived) docked at the
  // position; the second form adopts a toolbar made by the caller.
  CXTPToolBar* Add(std::string_view title, XTPBarPosition position,
                   CRuntimeClass* toolbarClass = RUNTIME_CLASS(CXTPToolBar));
  CXTPToolBar* Add(CXTPToolBar* bar, std::string_view title, XTPBarPosition position);
  int GetCount() const { return static_cast<int>(bars_.size()); }
  CXTPToolBar* GetAt(int index) const;
  CXTPToolBar* GetToolBar(UINT id) const;
  void Remove(CXTPToolBar* bar);
  // A toolbar of the user's (not built in) with the title and id, docked
  // at the top and shown.
  CXTPToolBar* AddCustomBar(std::string_view title, UINT id);

  // Customise mode (while the customisation sheet runs): controls do not
  // execute; every bar is prepared again as the mode changes, so that
  // controls which build their lists show as themselves in the mode.
  void SetCustomizeMode(BOOL customize);
  BOOL IsCustomizeMode() const { return customizeMode_; }
  // Whether the user may customise the bars (the customise command is
  // offered); on by default.
  void EnableCustomization(BOOL enable) { customizable_ = enable; }
  BOOL IsCustomizeAvail() const { return customizable_; }
  // In customise mode: drops the control onto the bar before the control
  // of index `before` (-1: at the end), as a copy or moved there. FALSE,
  // with nothing changed, outside customise mode, for a null control or
  // bar, or when the control's drag-over test refuses the bar.
  BOOL CustomizeDrop(CXTPControl* control, CXTPCommandBar* target, int before, BOOL copy);
  // In customise mode the mouse drags controls: a press on a control of a
  // customisable bar and a move past the drag distance start it, and the
  // release drops it onto the bar under the mouse, before the control
  // there (CustomizeDrop; moved, or copied with Ctrl). A control dropped
  // off every bar is deleted (a copy goes nowhere); Escape cancels; a
  // click on a pop-up opens its bar, so that controls can go into it.
  // The customisation sheet starts drags of commands (the second form):
  // dropped onto a bar, a command becomes the control the bar makes for
  // its id (CustomizeAddCommand). FALSE outside customise mode.
  BOOL BeginCustomizeDrag(CXTPControl* control, const QPoint& global);
  BOOL BeginCustomizeDrag(int command, std::string_view caption, const QPoint& global);
  BOOL IsCustomizeDragging() const;
  // The bar shown under the global point (pop-ups first; null when none)
  // and the index of the control a drop there goes before (-1: the end).
  CXTPCommandBar* HitTestCustomize(const QPoint& global, int* before) const;
  // In customise mode: the control for the command id (offered to the
  // owner first, as the bars make controls) put onto the bar before the
  // index; null, with nothing added, when the bar or the control's
  // drag-over test refuses it. A control without a caption gets the one
  // given.
  CXTPControl* CustomizeAddCommand(int command, std::string_view caption, CXTPCommandBar* target, int before);
  // In customise mode: deletes the control (dragged off every bar). FALSE
  // outside the mode or for a control of no bar.
  BOOL CustomizeRemove(CXTPControl* control);
  // The user changed the bar's controls, or those of a pop-up inside it:
  // the toolbar that holds it is customised (CXTPToolBar::IsCustomized).
  void NotifyCustomized(const CXTPCommandBar* bar);
  // The options took new values: the bars show them.
  void ApplyOptions();

  CXTPImageManager* GetImageManager() const { return images_.get(); }
  std::shared_ptr<CXTPImageManager> SharedImageManager() const { return images_; }
  void SetImageManager(std::shared_ptr<CXTPImageManager> images);
  CXTPCommandBarsOptions* GetCommandBarsOptions() { return &options_; }

  // Updates every bar's controls through the update handler.
  using UpdateHandler = std::function<void(CXTPControl& control)>;
  void SetUpdateHandler(UpdateHandler handler) { update_ = std::move(handler); }
  void UpdateControl(CXTPControl& control);
  void UpdateCommandBars();
  // Lays the frame out again at once, so that the bars' rectangles are
  // current.
  void RecalcFrameLayout();
  // Docks the toolbar into the dock bar of the position (top, bottom, left
  // or right) at the rectangle (screen coordinates): into the row (column
  // at a side) that holds the rectangle's middle, before the first bar of
  // that row that lies past the rectangle's start, or at the row's end; a
  // rectangle outside every row starts a new one at the end. FALSE for a
  // null bar or rectangle, a floating or pop-up position, or bars without
  // a frame.
  BOOL DockCommandBar(CXTPToolBar* bar, const RECT* rect, XTPBarPosition dockBar);
  // The owner's say on a control about to be made (see the struct).
  BOOL NotifyCreateControl(XTP_COMMANDBARS_CREATECONTROL* create);
  // WM_COMMAND with the control's id to the owner.
  virtual void OnExecute(CXTPControl* control);
  // The pop-up of the bars' context menu: one check button per closeable
  // toolbar.
  virtual CXTPPopupBar* GetToolbarsPopup();
  // Shows GetToolbarsPopup at a global position.
  void ContextMenu(const QPoint& at);

  // The layout (dock places, visibility, floating positions) under the
  // application's registry key, with the toolbars of the user (title, id,
  // visibility and controls by runtime class and command): loading makes
  // them again before the layout places them. The controls of the built-in
  // bars the user customised are kept in the same record form; loading,
  // after the application made its bars, puts them in place of the
  // application's (a control of the same class and id that the application
  // made is copied, so that it keeps what a record cannot hold). A bar the
  // user never changed stays as the application made it. A damaged record
  // is skipped with a line on the error output.
  BOOL SaveBarState(std::string_view key) const;
  BOOL LoadBarState(std::string_view key);

 private:
  struct DragDeleter {
    void operator()(CXTPCustomizeDrag* drag) const;
  };
  friend class CXTPToolBar;
  void WatchCustomizeDrags(BOOL watch);
  void LoadUserBars(std::string_view key);
  void LoadCustomizedBars(std::string_view key);
  BOOL WriteCustomizedBars(std::string_view key) const;
  // Bars without original controls remember the ones they have now, so
  // that a reset can bring the application's set back.
  void KeepOriginalControls();
  void OnResetToOriginal();
  void Place(CXTPToolBar* bar);
  QMainWindow* frame_ = nullptr;
  HWND owner_ = nullptr;
  CXTPMenuBar* menuBar_ = nullptr;
  std::vector<std::unique_ptr<CXTPToolBar>> bars_;  // the menu bar first when there is one
  std::shared_ptr<CXTPImageManager> images_;
  CXTPCommandBarsOptions options_;
  UpdateHandler update_;
  BOOL customizeMode_ = FALSE;
  BOOL customizable_ = TRUE;
  std::unique_ptr<CXTPCustomizeDrag, DragDeleter> drag_;
  mutable std::string stateKey_;  // where the bar state was last loaded or saved
};

// Keeps which window a menu bar hooks (the frame's menu hook).
class CXTPHookManager {
 public:
  void SetHook(HWND window, CXTPCommandBar* hook);
  void RemoveHook(HWND window, CXTPCommandBar* hook);
  CXTPCommandBar* GetHook(HWND window) const;

 private:
  std::vector<std::pair<HWND, CXTPCommandBar*>> hooks_;
};
CXTPHookManager* XTPHookManager();

// The placement of a top-level window under the application's key.
class CXTPWindowPos {
 public:
  // Stores the normal rectangle and whether the window is maximised.
  BOOL SaveWindowPos(QWidget* window, std::string_view section = "Settings",
                     std::string_view entry = "WindowPos");
  // Restores the rectangle; ShowCommand then tells how it was shown
  // (SW_SHOWNORMAL 1, SW_SHOWMINIMIZED 2, SW_SHOWMAXIMIZED 3). FALSE when
  // nothing was saved.
  BOOL LoadWindowPos(QWidget* window, std::string_view section = "Settings",
                     std::string_view entry = "WindowPos");
  int ShowCommand() const { return show_; }

 private:
  int show_ = 1;
};
