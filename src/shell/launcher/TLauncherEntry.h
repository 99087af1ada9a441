#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>
#include <type_traits>
#include <utility>

// The rights check of every launcher entry: the logged-in user's view right on
// the entry's role tag (TSecurity::Check_Grant with its refusal message). Tag 0
// is everybody's. A tag other than 0 without the rights service is a wiring
// error and raises.
namespace LauncherRights {
bool Allowed(int roleTag);
// The same right, asked without a message (for what opens by itself).
bool Held(int roleTag);
}

// One launcher entry whose feature lives in a subsystem built on top of the
// shell. The shell cannot call forward into it, so that subsystem installs the
// body at start-up; until then a call does nothing (and answers R's default).
//
// Every entry carries the role tag of its menu entry (the nearest tag other
// than 0 on the entry or the sub-menus above it, not the top-level menu's;
// receipts and payments, which other windows open and whose menu has no other,
// take the top-level one), or a function of the call's arguments that gives
// it. A call first checks that role: refused, it shows the rights message and
// opens nothing, whichever way it came (menu, shortcut, ribbon, another window).
template <class Sig>
class TLauncherEntry;

template <class R, class... Args>
class TLauncherEntry<R(Args...)> {
 public:
  using Body = std::function<R(Args...)>;
  using RoleOf = std::function<int(const std::decay_t<Args>&...)>;

  TLauncherEntry(const char* name, int roleTag)
      : m_name(name), m_role([roleTag](const std::decay_t<Args>&...) { return roleTag; }) {}
  TLauncherEntry(const char* name, RoleOf roleOf) : m_name(name), m_role(std::move(roleOf)) {}

  void Install(Body body) { m_body = std::move(body); }
  bool Installed() const { return bool(m_body); }
  const char* Name() const { return m_name; }
  // The role tag a call with these arguments asks for.
  int RoleTag(const std::decay_t<Args>&... args) const { return m_role(args...); }
  // The check a call makes first, for what opens the same feature another way:
  // false after the rights message.
  bool Allows(const std::decay_t<Args>&... args) const { return LauncherRights::Allowed(m_role(args...)); }

  R operator()(Args... args) const {
    if (!Allows(args...)) {
      if constexpr (std::is_void_v<R>) return;
      else return R{};
    }
    if (!m_body) {
      qWarning("launcher entry %s: no feature installed", m_name);
      if constexpr (std::is_void_v<R>) return;
      else return R{};
    }
    return m_body(std::forward<Args>(args)...);
  }

 private:
  const char* m_name;
  RoleOf m_role;
  Body m_body;
};
