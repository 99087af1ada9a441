#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>
#include <type_traits>
#include <utility>

// One launcher entry whose feature lives in a subsystem built on top of the
// shell. The shell cannot call forward into it, so that subsystem installs the
// body at start-up; until then a call does nothing (and answers R's default).
template <class Sig>
class TLauncherEntry;

template <class R, class... Args>
class TLauncherEntry<R(Args...)> {
 public:
  using Body = std::function<R(Args...)>;

  explicit TLauncherEntry(const char* name) : m_name(name) {}

  void Install(Body body) { m_body = std::move(body); }
  bool Installed() const { return bool(m_body); }
  const char* Name() const { return m_name; }

  R operator()(Args... args) const {
    if (!m_body) {
      qWarning("launcher entry %s: no feature installed", m_name);
      if constexpr (std::is_void_v<R>) return;
      else return R{};
    }
    return m_body(std::forward<Args>(args)...);
  }

 private:
  const char* m_name;
  Body m_body;
};
