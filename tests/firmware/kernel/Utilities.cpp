#include "tests/firmware/kernel/Utilities.h"

#include "platform/uefi/DevicePathToText.h"
#include "platform/uefi/TimerArch.h"
#include "platform/uefi/UnicodeCollation.h"
#include "tests/firmware/kernel/Handles.h"
#include "tests/firmware/kernel/Paths.h"
#include "tests/firmware/kernel/Pool.h"
#include "tests/firmware/kernel/Runner.h"

namespace foyer::test {
namespace {

CHAR16 Upper(CHAR16 character) { return character >= u'a' && character <= u'z' ? character - u'a' + u'A' : character; }
CHAR16 Lower(CHAR16 character) { return character >= u'A' && character <= u'Z' ? character - u'A' + u'a' : character; }

/// `set` is what stands between the brackets.
bool IsInSet(CHAR16 character, std::u16string_view set) {
  for (size_t i = 0; i < set.size(); ++i) {
    const CHAR16 first = set[i];
    if (i + 2 < set.size() && set[i + 1] == u'-') i += 2;
    if (character >= first && character <= set[i]) return true;
  }
  return false;
}

bool Matches(std::u16string_view text, std::u16string_view pattern) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] == u'*')
    return Matches(text, pattern.substr(1)) || (!text.empty() && Matches(text.substr(1), pattern));
  if (text.empty()) return false;
  if (pattern[0] != u'[')
    return (pattern[0] == u'?' || pattern[0] == text[0]) && Matches(text.substr(1), pattern.substr(1));
  const size_t close = pattern.find(u']');
  return close != pattern.npos && IsInSet(text[0], pattern.substr(1, close - 1)) &&
         Matches(text.substr(1), pattern.substr(close + 1));
}

template <CHAR16 (*Convert)(CHAR16)>
void ConvertInPlace(EFI_UNICODE_COLLATION2_PROTOCOL*, CHAR16* text) {
  for (; *text != 0; ++text) *text = Convert(*text);
}

const EFI_UNICODE_COLLATION2_PROTOCOL Collation = {
    .StriColl = [](auto*, const CHAR16* first, const CHAR16* second) -> INTN {
      return UpperCase(first).compare(UpperCase(second));
    },
    .MetaiMatch = [](auto*, const CHAR16* text,
                     const CHAR16* pattern) { return Matches(UpperCase(text), UpperCase(pattern)); },
    .StrLwr = ConvertInPlace<Lower>,
    .StrUpr = ConvertInPlace<Upper>,
    .SupportedLanguages = "en",
};

CHAR16* ConvertNode(const EFI_DEVICE_PATH_PROTOCOL* node, BOOLEAN, BOOLEAN) {
  return node != nullptr ? The<Pool>().Duplicate(NodeToText({&node->Type, node->Length})) : nullptr;
}

CHAR16* ConvertPath(const EFI_DEVICE_PATH_PROTOCOL* path, BOOLEAN, BOOLEAN) {
  return path != nullptr ? The<Pool>().Duplicate(PathToText(path)) : nullptr;
}

const EFI_DEVICE_PATH_TO_TEXT_PROTOCOL PathSpeller = {ConvertNode, ConvertPath};

/// Only remembered: timer events fire at their exact moment whatever it is.
uint64_t gTimerPeriod = 0;

EFI_STATUS SetTimerPeriod(EFI_TIMER_ARCH_PROTOCOL*, uint64_t period) {
  gTimerPeriod = period;
  return EFI_SUCCESS;
}

EFI_STATUS GetTimerPeriod(EFI_TIMER_ARCH_PROTOCOL*, uint64_t* period) {
  *period = gTimerPeriod;
  return EFI_SUCCESS;
}

const EFI_TIMER_ARCH_PROTOCOL Timer = {.SetTimerPeriod = SetTimerPeriod, .GetTimerPeriod = GetTimerPeriod};

}  // namespace

void InstallUtilityProtocols() {
  gTimerPeriod = 10 * Millisecond;
  The<Handles>().Install(nullptr, Collation);
  The<Handles>().Install(nullptr, PathSpeller);
  The<Handles>().Install(nullptr, Timer);
}

std::u16string UpperCase(std::u16string_view text) {
  std::u16string upper(text);
  for (CHAR16& character : upper) character = Upper(character);
  return upper;
}

}  // namespace foyer::test
