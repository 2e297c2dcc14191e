#include "core/lib/Print.h"

namespace foyer {
namespace {

using Kind = PrintArgument::Kind;

/// Writes formatted text into a buffer until it is full. Without a buffer it only counts.
template <typename Char>
class Printer {
 public:
  using Text = std::basic_string_view<Char>;

  Printer(Char* buffer, size_t room) : buffer_(buffer), room_(room) {}

  size_t Print(Text format, PrintArguments arguments) {
    // As in C, a format ends at its first NUL.
    format_ = format.substr(0, format.find(Char{}));
    arguments_ = std::span(arguments.begin(), arguments.size());
    while (!format_.empty() && !Full()) {
      if (Accept('%')) {
        PrintConversion();
      } else {
        Put(Next());
      }
    }
    return count_;
  }

 private:
  struct Padding {
    Char With = ' ';
    size_t Width = 0;
  };

  bool Full() const { return count_ == room_; }

  void Put(Char character) {
    if (Full()) return;
    if (buffer_ != nullptr) buffer_[count_] = character;
    ++count_;
  }

  template <typename Source>
  void PutText(std::basic_string_view<Source> text) {
    for (const Source character : text) Put(static_cast<Char>(character));
  }

  /// Takes the next character of the format off, if it is this one.
  bool Accept(char wanted) {
    if (!format_.starts_with(static_cast<Char>(wanted))) return false;
    format_.remove_prefix(1);
    return true;
  }

  Char Next() {
    const Char character = format_.front();
    format_.remove_prefix(1);
    return character;
  }

  const PrintArgument* TakeArgument() {
    if (arguments_.empty()) return nullptr;
    return std::exchange(arguments_, arguments_.subspan(1)).data();
  }

  Padding ReadPadding() {
    Padding padding{.With = static_cast<Char>(Accept('0') ? '0' : ' ')};
    if (Accept('*')) {
      const PrintArgument* width = TakeArgument();
      if (width != nullptr && width->Type == Kind::Number) padding.Width = static_cast<uint32_t>(width->Value);
      return padding;
    }
    while (Accept(' ') || Accept('\t')) continue;
    while (!format_.empty() && IsDigit(format_.front())) {
      padding.Width = static_cast<uint32_t>(padding.Width * 10 + (Next() - '0'));
    }
    return padding;
  }

  /// A character that names no conversion stands for itself, which also makes "%%" a percent sign.
  void PrintConversion() {
    const Padding padding = ReadPadding();
    const bool wide = Accept('l');
    if (format_.empty()) return;
    const Char conversion = Next();
    const std::string_view conversions = sizeof(Char) == 1 ? "sSacgGrdixXp" : "sSacgGrdixX";
    if (static_cast<uint32_t>(conversion) > 0x7F || !conversions.contains(static_cast<char>(conversion))) {
      return Put(conversion);
    }
    if (const PrintArgument* argument = TakeArgument()) {
      PrintArgumentAs(static_cast<char>(conversion), *argument, padding, wide);
    }
  }

  void PrintArgumentAs(char conversion, const PrintArgument& argument, Padding padding, bool wide) {
    const bool wantsText = std::string_view("sSa").contains(conversion);
    const bool wantsGuid = ToUpper(conversion) == 'G';
    switch (argument.Type) {
      case Kind::Ascii:
        if (wantsText) PutText(std::string_view(static_cast<const char*>(argument.Data), argument.Value));
        return;
      case Kind::Ucs2:
        if (wantsText) PutText(std::u16string_view(static_cast<const char16_t*>(argument.Data), argument.Value));
        return;
      case Kind::Guid:
        if (wantsGuid) PrintGuid(*static_cast<const EFI_GUID*>(argument.Data), conversion == 'G');
        return;
      case Kind::Number:
        if (!wantsText && !wantsGuid) PrintNumberAs(conversion, argument.Value, padding, wide);
        return;
    }
  }

  void PrintNumberAs(char conversion, uint64_t value, Padding padding, bool wide) {
    if (conversion == 'c') return Put(static_cast<Char>(value));
    if (conversion == 'r') return PrintStatus(static_cast<EFI_STATUS>(value));
    if (conversion != 'd' && conversion != 'i') {
      return PrintDigits(wide ? value : static_cast<uint32_t>(value), 16, conversion == 'X', padding);
    }
    const int64_t number = wide ? static_cast<int64_t>(value) : static_cast<int32_t>(value);
    const auto bits = static_cast<uint64_t>(number);
    PrintDigits(number < 0 ? 0 - bits : bits, 10, false, padding, number < 0);
  }

  void PrintDigits(uint64_t magnitude, unsigned base, bool upperCase, Padding padding, bool negative = false) {
    char reversed[21];
    size_t length = 0;
    do {
      reversed[length++] = (upperCase ? "0123456789ABCDEF" : "0123456789abcdef")[magnitude % base];
      magnitude /= base;
    } while (magnitude != 0);
    if (negative) reversed[length++] = '-';
    for (size_t i = length; i < padding.Width && !Full(); ++i) Put(padding.With);
    while (length > 0) Put(reversed[--length]);
  }

  void PrintGuid(const EFI_GUID& guid, bool upperCase) {
    const auto field = [&](uint32_t value, size_t digits, bool dash) {
      if (dash) Put('-');
      PrintDigits(value, 16, upperCase, {'0', digits});
    };
    field(guid.Data1, 8, false);
    field(guid.Data2, 4, true);
    field(guid.Data3, 4, true);
    for (size_t i = 0; i < 8; ++i) field(guid.Data4[i], 2, i == 0 || i == 2);
  }

  void PrintStatus(EFI_STATUS status) {
    if (const char* name = StatusToName(status)) return PutText(std::string_view(name));
    PutText(std::string_view("Status Code("));
    PrintDigits(static_cast<uint32_t>(status), 16, true, {});
    Put(')');
  }

  Char* buffer_;
  size_t room_;
  size_t count_ = 0;
  Text format_;
  std::span<const PrintArgument> arguments_;
};

template <typename Char>
size_t PrintInto(std::span<Char> buffer, std::basic_string_view<Char> format, PrintArguments arguments) {
  if (buffer.empty()) return 0;
  const size_t count = Printer<Char>(buffer.data(), buffer.size() - 1).Print(format, arguments);
  buffer[count] = 0;
  return count;
}

template <typename Char>
Result<BasicString<Char>> PrintWhole(std::basic_string_view<Char> format, PrintArguments arguments) {
  auto text = TRY(BasicString<Char>::WithLength(Printer<Char>(nullptr, SIZE_MAX).Print(format, arguments)));
  Printer<Char>(text.data(), text.size()).Print(format, arguments);
  return text;
}

struct StatusNames {
  uint64_t First;
  std::initializer_list<const char*> Names;
};

constexpr StatusNames NamedStatuses[] = {
    {0,
     {"EFI_SUCCESS", "EFI_WARN_UNKNOWN_GLYPH", "EFI_WARN_DELETE_FAILURE", "EFI_WARN_WRITE_FAILURE",
      "EFI_WARN_BUFFER_TOO_SMALL"}},
    {0x2000000000000000, {"EFI_WARN_INTERRUPT_SOURCE_PENDING", "EFI_WARN_INTERRUPT_SOURCE_QUIESCED"}},
    {0x8000000000000001, {"EFI_LOAD_ERROR",           "EFI_INVALID_PARAMETER",  "EFI_UNSUPPORTED",
                          "EFI_BAD_BUFFER_SIZE",      "EFI_BUFFER_TOO_SMALL",   "EFI_NOT_READY",
                          "EFI_DEVICE_ERROR",         "EFI_WRITE_PROTECTED",    "EFI_OUT_OF_RESOURCES",
                          "EFI_VOLUME_CORRUPTED",     "EFI_VOLUME_FULL",        "EFI_NO_MEDIA",
                          "EFI_MEDIA_CHANGED",        "EFI_NOT_FOUND",          "EFI_ACCESS_DENIED",
                          "EFI_NO_RESPONSE",          "EFI_NO_MAPPING",         "EFI_TIMEOUT",
                          "EFI_NOT_STARTED",          "EFI_ALREADY_STARTED",    "EFI_ABORTED",
                          "EFI_ICMP_ERROR",           "EFI_TFTP_ERROR",         "EFI_PROTOCOL_ERROR",
                          "EFI_INCOMPATIBLE_VERSION", "EFI_SECURITY_VIOLATION", "EFI_CRC_ERROR",
                          "EFI_END_OF_MEDIA",         "EFI_UNDEFINED_29",       "EFI_UNDEFINED_30"}},
    {0xA000000000000000, {"EFI_INTERRUPT_PENDING", "EFI_REQUEST_UNLOAD_IMAGE", "EFI_NOT_AVAILABLE_YET"}},
    {0xC000000000000001, {"EFI_DBE_EOF", "EFI_DBE_BOF"}},
};

}  // namespace

size_t UnicodeVSPrint(std::span<char16_t> buffer, std::u16string_view format, PrintArguments arguments) {
  return PrintInto(buffer, format, arguments);
}

size_t AsciiVSPrint(std::span<char> buffer, std::string_view format, PrintArguments arguments) {
  return PrintInto(buffer, format, arguments);
}

Result<String> VFormat(std::u16string_view format, PrintArguments arguments) { return PrintWhole(format, arguments); }
Result<AsciiString> VFormat(std::string_view format, PrintArguments arguments) { return PrintWhole(format, arguments); }

TwoDigitNumberText::TwoDigitNumberText(int32_t number) { UnicodeSPrint(Text, number < 10 ? u"0%d" : u"%d", number); }

const char* StatusToName(EFI_STATUS status) {
  for (const auto& [first, names] : NamedStatuses) {
    const uint64_t index = static_cast<uint64_t>(status) - first;
    if (index < names.size()) return names.begin()[index];
  }
  return nullptr;
}

}  // namespace foyer
