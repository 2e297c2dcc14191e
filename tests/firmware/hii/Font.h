// The HII font protocol. Its glyphs have the usual sizes, but are only patterns that differ from character to
// character.
#pragma once

namespace foyer::test {

void InstallHiiFont();

}  // namespace foyer::test
