#pragma once
// What a user sees of a program's windows on an X screen with a window
// manager (OwnXScreen(file, true)): the active window, the stacking, which
// window a dialog belongs to, whether the window manager framed a window,
// where a window lies. Asked through the X tools a user would run (xprop,
// xwininfo, xdotool), so that the answer is the X server's and the window
// manager's, not the program's own idea of its windows.
//
//   qntest::XWindows x(":5");
//   const qntest::XWindows::Id box = x.Active();
//   EXPECT_EQ(x.Title(box), "エラー");
//   EXPECT_TRUE(x.Above(box, x.Named("Main")));
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace qntest {

class XWindows {
 public:
  using Id = unsigned long;  // an X window's id; 0 for none

  // What the window manager made of a window.
  struct Window {
    Id id = 0;
    bool found = false;             // the X server knows the window
    bool viewable = false;          // it and everything above it is mapped
    bool overrideRedirect = false;  // the window manager leaves it alone
    // The absolute place and size of the window itself (without a frame).
    int x = 0, y = 0, width = 0, height = 0;
    // The frame the window manager drew around it: left, right, top,
    // bottom (all 0 when the property is absent).
    int frame[4] = {};
    Id transientFor = 0;
    std::string title;               // UTF-8
    std::vector<std::string> types;  // _NET_WM_WINDOW_TYPE without its prefix ("DIALOG", "POPUP_MENU")
    std::vector<std::string> states; // _NET_WM_STATE without its prefix ("MAXIMIZED_VERT", "SKIP_TASKBAR")
    std::vector<std::string> actions;  // _NET_WM_ALLOWED_ACTIONS without its prefix ("MINIMIZE", "CLOSE")

    bool Framed() const { return frame[0] || frame[1] || frame[2] || frame[3]; }
    // The window's frame (the window itself when unframed) as X geometry
    // reads: "WIDTHxHEIGHT+X+Y".
    std::string FrameGeometry() const {
      return std::to_string(width + frame[0] + frame[1]) + "x" + std::to_string(height + frame[2] + frame[3]) + "+" +
             std::to_string(x - frame[0]) + "+" + std::to_string(y - frame[2]);
    }
    bool Has(const std::vector<std::string>& list, const std::string& name) const {
      return std::find(list.begin(), list.end(), name) != list.end();
    }
    // A pop-up to the window manager: not managed at all, or managed as a
    // menu, list or tip that it neither frames nor lists in the task list.
    bool IsPopup() const {
      if (overrideRedirect) return true;
      const bool popupType = Has(types, "POPUP_MENU") || Has(types, "DROPDOWN_MENU") || Has(types, "MENU") ||
                             Has(types, "TOOLTIP") || Has(types, "COMBO");
      return popupType && !Framed() && Has(states, "SKIP_TASKBAR");
    }
    // What keeps the window from being framed as a dialog, empty when
    // nothing does: a dialog to the window manager that offers neither
    // minimise nor maximise; its caption the window manager's, offering
    // close, or (`ownCaption`) the window's own drawing, unframed.
    std::string DialogFrameFault(bool ownCaption = false) const {
      std::string fault;
      if (!Has(types, "DIALOG")) fault += "not a dialog's type; ";
      if (ownCaption && Framed()) fault += "framed by the window manager over its own caption; ";
      if (!ownCaption && !Framed()) fault += "no caption of the window manager's; ";
      if (!ownCaption && !Has(actions, "CLOSE")) fault += "no close offered; ";
      if (Has(actions, "MINIMIZE")) fault += "minimise offered; ";
      if (Has(actions, "MAXIMIZE_HORZ") || Has(actions, "MAXIMIZE_VERT")) fault += "maximise offered; ";
      return fault;
    }
    bool Maximized() const { return Has(states, "MAXIMIZED_VERT") && Has(states, "MAXIMIZED_HORZ"); }
    bool Minimized() const { return Has(states, "HIDDEN"); }
  };

  explicit XWindows(std::string display) : display_(std::move(display)) {}

  // The window the window manager holds active; 0 for none.
  Id Active() const { return First(Property(0, "_NET_ACTIVE_WINDOW")); }
  // The top-level window the X server gives the keyboard's keys to (the
  // program's own or one of its pop-ups); 0 for none.
  Id Focus() const {
    const std::vector<Id> ids = Ids(Run({"/usr/bin/xdotool", "getwindowfocus"}), true);
    return ids.empty() ? 0 : ids.front();
  }
  // The windows it manages, from the bottom of the stack to the top.
  std::vector<Id> Stacking() const { return Ids(Property(0, "_NET_CLIENT_LIST_STACKING")); }
  // Whether `upper` lies above `lower` in the stacking (both managed).
  bool Above(Id upper, Id lower) const {
    const std::vector<Id> stack = Stacking();
    const auto u = std::find(stack.begin(), stack.end(), upper), l = std::find(stack.begin(), stack.end(), lower);
    return u != stack.end() && l != stack.end() && u > l;
  }
  // The work area of the desktop: x, y, width, height.
  std::vector<long> WorkArea() const {
    std::vector<long> area = Numbers(Property(0, "_NET_WORKAREA"));
    area.resize(4);
    return area;
  }

  // The shown windows of the program whose window class (WM_CLASS) is
  // `windowClass`, managed or not: the top-level windows a user sees.
  std::vector<Id> Shown(const std::string& windowClass) const {
    return Ids(Run({"/usr/bin/xdotool", "search", "--onlyvisible", "--class", "^" + windowClass + "$"}), true);
  }
  // The shown window titled `title` (UTF-8) among `among`; 0 for none.
  Id Named(const std::string& title, const std::vector<Id>& among) const {
    for (Id id : among)
      if (Describe(id).title == title) return id;
    return 0;
  }

  Window Describe(Id id) const {
    Window w;
    w.id = id;
    if (!id) return w;
    const std::string info = Run({"/usr/bin/xwininfo", "-id", Hex(id)});
    w.found = info.find("Map State:") != std::string::npos;
    w.viewable = Value(info, "Map State:") == "IsViewable";
    w.overrideRedirect = Value(info, "Override Redirect State:") == "yes";
    w.x = std::atoi(Value(info, "Absolute upper-left X:").c_str());
    w.y = std::atoi(Value(info, "Absolute upper-left Y:").c_str());
    w.width = std::atoi(Value(info, "Width:").c_str());
    w.height = std::atoi(Value(info, "Height:").c_str());
    const std::string props = Property(id, "_NET_FRAME_EXTENTS", {"WM_TRANSIENT_FOR", "_NET_WM_WINDOW_TYPE",
                                                                   "_NET_WM_STATE", "_NET_WM_NAME", "WM_NAME",
                                                                   "_NET_WM_ALLOWED_ACTIONS"});
    const std::vector<long> frame = Numbers(Line(props, "_NET_FRAME_EXTENTS"));
    for (size_t i = 0; i < 4 && i < frame.size(); ++i) w.frame[i] = static_cast<int>(frame[i]);
    w.transientFor = First(Line(props, "WM_TRANSIENT_FOR"));
    w.types = Atoms(Line(props, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_");
    w.states = Atoms(Line(props, "_NET_WM_STATE"), "_NET_WM_STATE_");
    w.actions = Atoms(Line(props, "_NET_WM_ALLOWED_ACTIONS"), "_NET_WM_ACTION_");
    w.title = Quoted(Line(props, "_NET_WM_NAME"));
    if (w.title.empty()) w.title = Quoted(Line(props, "WM_NAME"));
    return w;
  }

  // The standard output of an X tool run on the display (its errors go
  // nowhere); "" when it did not run.
  std::string Run(std::vector<std::string> args) const {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return "";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("LC_ALL=", 0) != 0) env.push_back(entry);
    }
    env.push_back("DISPLAY=" + display_);
    // Titles come as UTF-8, not as escaped bytes.
    env.push_back("LC_ALL=C.UTF-8");
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char chunk[4096];
    for (ssize_t n; started && ((n = ::read(out[0], chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR));)
      if (n > 0) text.append(chunk, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    while (started && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return text;
  }

  const std::string& display() const { return display_; }

 private:
  static std::string Hex(Id id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
  }

  // xprop's lines for the properties of the window (the root for 0).
  std::string Property(Id id, const std::string& name, const std::vector<std::string>& more = {}) const {
    std::vector<std::string> args{"/usr/bin/xprop", "-notype"};
    if (id)
      args.insert(args.end(), {"-id", Hex(id)});
    else
      args.push_back("-root");
    args.push_back(name);
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }

  // The line of the property `name` ("NAME: ..." or "NAME = ..."); "" when
  // absent.
  static std::string Line(const std::string& text, const std::string& name) {
    for (size_t at = 0; at < text.size();) {
      const size_t end = std::min(text.find('\n', at), text.size());
      const std::string line = text.substr(at, end - at);
      at = end + 1;
      if (line.rfind(name, 0) != 0 || line.size() <= name.size()) continue;
      const char next = line[name.size()];
      if ((next == ':' || next == ' ') && line.find("not found") == std::string::npos) return line;
    }
    return "";
  }
  // The window ids of a line ("... window id # 0x1, 0x2") or of a tool's
  // lines of decimal ids (`decimal`).
  static std::vector<Id> Ids(const std::string& text, bool decimal = false) {
    std::vector<Id> ids;
    const char* p = text.c_str();
    if (!decimal) {
      const char* hash = std::strchr(p, '#');
      if (!hash) return ids;
      p = hash + 1;
    }
    while (*p) {
      char* end = nullptr;
      const unsigned long value = std::strtoul(p, &end, decimal ? 10 : 16);
      if (end == p) {
        ++p;
        continue;
      }
      if (value) ids.push_back(value);
      p = end;
    }
    return ids;
  }
  static Id First(const std::string& line) {
    const std::vector<Id> ids = Ids(line);
    return ids.empty() ? 0 : ids.front();
  }
  // The numbers after the '=' of a line.
  static std::vector<long> Numbers(const std::string& line) {
    std::vector<long> numbers;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return numbers;
    for (const char* p = line.c_str() + eq + 1; *p;) {
      char* end = nullptr;
      const long value = std::strtol(p, &end, 10);
      if (end == p) {
        ++p;
        continue;
      }
      numbers.push_back(value);
      p = end;
    }
    return numbers;
  }
  // The atoms after the '=' of a line, without `prefix`.
  static std::vector<std::string> Atoms(const std::string& line, const std::string& prefix) {
    std::vector<std::string> atoms;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return atoms;
    std::string word;
    for (size_t i = eq + 1; i <= line.size(); ++i) {
      const char c = i < line.size() ? line[i] : ',';
      if (c == ',' || c == ' ') {
        if (!word.empty()) atoms.push_back(word.rfind(prefix, 0) == 0 ? word.substr(prefix.size()) : word);
        word.clear();
      } else {
        word += c;
      }
    }
    return atoms;
  }
  // The text between the first and the last double quote of a line.
  static std::string Quoted(const std::string& line) {
    const size_t open = line.find('"'), close = line.rfind('"');
    return open == std::string::npos || close <= open ? "" : line.substr(open + 1, close - open - 1);
  }
  // The value after `label` on its line of xwininfo's output.
  static std::string Value(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return "";
    size_t from = at + label.size();
    while (from < text.size() && text[from] == ' ') ++from;
    return text.substr(from, text.find('\n', from) - from);
  }

  std::string display_;
};

}  // namespace qntest
