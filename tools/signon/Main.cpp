// signon_tool OUTPUT VERSION-LINE SECOND-LINE: makes a sign-on record.
#include "platform/protocols/SignOn.h"
#include "tools/common/Files.h"

namespace foyer::tools {
namespace {

void MakeRecord(const std::vector<std::string>& arguments) {
  if (arguments.size() != 3) throw std::runtime_error("usage: OUTPUT VERSION-LINE SECOND-LINE");
  SignOnRecord head = {.Version = SignOnRecord::MinimumVersion};
  std::string_view(SignOnRecord::ValidSignature).copy(head.Signature, sizeof(head.Signature));

  Bytes record;
  Put(record, head);
  PutText(record, arguments[1]);
  PutText(record, arguments[2]);
  WriteFile(arguments[0], record);
}

}  // namespace
}  // namespace foyer::tools

int main(int argc, char** argv) { return foyer::tools::RunTool(argc, argv, foyer::tools::MakeRecord); }
