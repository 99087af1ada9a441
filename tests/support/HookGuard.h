#pragma once
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace testsupport {

// Sets the program's static hooks and services for the life of one scope (a
// test body or a fixture) and puts back what was there before, last set first,
// when the scope ends, also when the test failed half-way. So no hook is left
// pointing into a finished test's fixture.
//
//   HookGuard hooks;  // a fixture member, or a local of the test
//   hooks.set(TDocument::ShowFactorHook, [&](int t, const QString& n) { ... });  // a static variable
//   hooks.set(TfrmAccountCardGroup::LookupRunner(), ...);                        // one behind a reference
//   hooks.install(&MessageService::setAnswerer, &recorder);                      // a service with a setter
//
// A service installed through a setter goes back to what the setter takes as
// "none" (nullptr, an empty function, an invalid date: the program's default),
// or to the value given as the third argument.
class HookGuard {
 public:
  HookGuard() = default;
  HookGuard(const HookGuard&) = delete;
  HookGuard& operator=(const HookGuard&) = delete;
  ~HookGuard() { Restore(); }

  template <class T, class V>
  void set(T& hook, V&& value) {
    m_undo.push_back([&hook, old = hook]() mutable { hook = std::move(old); });
    hook = std::forward<V>(value);
  }

  template <class Arg, class V>
  void install(void (*setter)(Arg), V&& value) {
    using T = std::decay_t<Arg>;
    install(setter, std::forward<V>(value), T{});
  }
  template <class Arg, class V, class W>
  void install(void (*setter)(Arg), V&& value, W&& restored) {
    using T = std::decay_t<Arg>;
    m_undo.push_back([setter, back = T(std::forward<W>(restored))]() mutable { setter(std::move(back)); });
    setter(std::forward<V>(value));
  }

  // Puts everything back now (the destructor does it otherwise).
  void Restore() {
    while (!m_undo.empty()) {
      auto undo = std::move(m_undo.back());
      m_undo.pop_back();
      undo();
    }
  }

 private:
  std::vector<std::function<void()>> m_undo;
};

}  // namespace testsupport
