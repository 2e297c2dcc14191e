/* Gathers the globals of all code that is built as firmware, so that a power-on can put them back as they were. */
SECTIONS {
  .firmware_globals : {
    FirmwareGlobalsStart = .;
    *_host.a:*(.data .data.* .bss .bss.*)
    FirmwareGlobalsEnd = .;
  }
}
INSERT AFTER .data;
