// setjmp and longjmp, by which FreeType leaves a bad character map or a glyph that overflows the rasteriser.
//
// The compiler's built-in pair will not do: for UEFI's calling convention it restores a wrong frame pointer. These two
// are declared with the System V convention everywhere, so the caller itself saves every register that is not here.
asm(R"(
  .text
  .globl FontSetJump
FontSetJump:
  mov %rbx, 0(%rdi)
  mov %rbp, 8(%rdi)
  mov %r12, 16(%rdi)
  mov %r13, 24(%rdi)
  mov %r14, 32(%rdi)
  mov %r15, 40(%rdi)
  lea 8(%rsp), %rax
  mov %rax, 48(%rdi)
  mov (%rsp), %rax
  mov %rax, 56(%rdi)
  xor %eax, %eax
  ret

  .globl FontLongJump
FontLongJump:
  mov 0(%rdi), %rbx
  mov 8(%rdi), %rbp
  mov 16(%rdi), %r12
  mov 24(%rdi), %r13
  mov 32(%rdi), %r14
  mov 40(%rdi), %r15
  mov 48(%rdi), %rsp
  mov $1, %eax
  jmp *56(%rdi)
)");
