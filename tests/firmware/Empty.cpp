// UEFI in a process.
