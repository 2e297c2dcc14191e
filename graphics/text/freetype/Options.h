// What FreeType is built with: hinted TrueType outlines from memory, and nothing else.
#pragma once

#define FT_CONFIG_OPTION_DISABLE_STREAM_SUPPORT
#define FT_CONFIG_OPTION_INLINE_MULFIX
#define FT_MAX_MODULES 4
// The rasteriser keeps this much on the stack.
#define FT_RENDER_POOL_SIZE 8192L

#define TT_CONFIG_CMAP_FORMAT_4
#define TT_CONFIG_CMAP_FORMAT_6
#define TT_CONFIG_CMAP_FORMAT_12

// Hints move points only vertically, which keeps the letters' shapes and their spacing.
#define TT_CONFIG_OPTION_BYTECODE_INTERPRETER
#define TT_CONFIG_OPTION_SUBPIXEL_HINTING 2
#define TT_CONFIG_OPTION_MAX_RUNNABLE_OPCODES 1000000L
#define TT_USE_BYTECODE_INTERPRETER
#define TT_SUPPORT_SUBPIXEL_HINTING_MINIMAL

// Only declarations that are never used need these.
#define T1_MAX_CHARSTRINGS_OPERANDS 1
#define T1_MAX_SUBRS_CALLS 1
