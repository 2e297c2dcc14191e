#include "tests/firmware/kernel/Fiber.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include "tests/firmware/Common.h"

/// A dropped stack strands what its frames held on the heap, so the leak checker is off: `Pool` accounts for firmware
/// memory. Aborts, traps and the watchdog of `Runner` get a stack trace.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0:handle_abort=1:handle_sigill=1:quarantine_size_mb=64:malloc_context_size=12";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

namespace foyer::test {
namespace {

constexpr size_t StackSize = 2 << 20;
constexpr size_t GuardSize = 64 << 10;

/// The top of a stack that is not running.
struct SwitchFrame {
  uint64_t SavedRegisters[6];
  void (*ResumeAt)(Fiber*);
  void* NoCaller;
};

/// `argument` is for a stack that runs for the first time.
[[gnu::naked]] void SwitchStack(void* /*argument*/, void** /*save*/, void* /*load*/) {
  asm("push %rbp; push %rbx; push %r12; push %r13; push %r14; push %r15\n"
      "mov %rsp, (%rsi); mov %rdx, %rsp\n"
      "pop %r15; pop %r14; pop %r13; pop %r12; pop %rbx; pop %rbp; ret");
}

#if __has_feature(address_sanitizer)
constexpr auto BeginSwitch = __sanitizer_start_switch_fiber;
constexpr auto EndSwitch = __sanitizer_finish_switch_fiber;
#else
void BeginSwitch(void**, const void*, size_t) {}
void EndSwitch(void*, const void**, size_t*) {}
#endif

std::vector<uint8_t*>& SpareStacks() {
  static auto& stacks = *new std::vector<uint8_t*>;
  return stacks;
}

uint8_t* TakeStack() {
  if (!SpareStacks().empty()) {
    uint8_t* stack = SpareStacks().back();
    SpareStacks().pop_back();
    ASAN_UNPOISON_MEMORY_REGION(stack, StackSize);
    return stack;
  }
  void* area = mmap(nullptr, GuardSize + StackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) Die("no memory for a stack");
  mprotect(area, GuardSize, PROT_NONE);
  return static_cast<uint8_t*>(area) + GuardSize;
}

}  // namespace

Fiber::Fiber(std::function<void()> code) : code_(std::move(code)), stack_(TakeStack()) {
  inside_ = new (stack_ + StackSize - sizeof(SwitchFrame)) SwitchFrame{.ResumeAt = Main};
}

Fiber::~Fiber() {
  // Only the fiber itself can tell the sanitizer that its stack is given up.
  dropped_ = true;
  if (!finished_) Resume();
  SpareStacks().push_back(stack_);
}

void Fiber::Resume() {
  void* saved = nullptr;
  BeginSwitch(&saved, stack_, StackSize);
  SwitchStack(this, &outside_, inside_);
  EndSwitch(saved, nullptr, nullptr);
}

void Fiber::Pause() {
  void* saved = nullptr;
  BeginSwitch(&saved, outsideStack_, outsideStackSize_);
  SwitchStack(nullptr, &inside_, outside_);
  EndSwitch(saved, &outsideStack_, &outsideStackSize_);
  if (dropped_) Leave();
}

void Fiber::Main(Fiber* fiber) {
  EndSwitch(nullptr, &fiber->outsideStack_, &fiber->outsideStackSize_);
  if (!fiber->dropped_) fiber->code_();
  fiber->Leave();
}

void Fiber::Leave() {
  finished_ = true;
  BeginSwitch(nullptr, outsideStack_, outsideStackSize_);
  SwitchStack(nullptr, &inside_, outside_);
  __builtin_unreachable();
}

}  // namespace foyer::test
