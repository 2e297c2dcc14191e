"""Boot disks for the emulated board: GPT disks whose one FAT partition holds a loader that Foyer did not write, and
the boot options and stored variables that point to them."""

import struct
import subprocess
import uuid

from machine import BUILD

LOADER = "/usr/lib/systemd/boot/efi/systemd-bootx64.efi"
# Where that loader keeps what it booted last.
LOADER_VENDOR = "4A67B082-0A4C-41CF-B6C7-440B29BB8C4F"
PARTITION = uuid.UUID("6E0B7A3C-1B2D-4C8E-9F10-2A3B4C5D6E7F")
FIRST_SECTOR, SECTORS = 2048, 122880


def make_disk(path, folder, partition=PARTITION, entry="marker"):
    """A GPT disk whose one partition is FAT, with the loader in both places and one entry, `entry`, that it boots at
    once and remembers in `LoaderEntryLastBooted`. The entry starts the board's launcher again."""
    part = folder / "part.img"
    subprocess.run(["truncate", "-s", str(SECTORS * 512), part], check=True)
    subprocess.run(["mformat", "-i", part, "-h", "64", "-s", "32", "-T", str(SECTORS), "::"], check=True)
    (folder / "loader.conf").write_text("timeout 0\ndefault @saved\n")
    (folder / f"{entry}.conf").write_text(f"title {entry}\nefi /marker.efi\n")
    for directory in ("::/EFI", "::/EFI/BOOT", "::/EFI/systemd", "::/loader", "::/loader/entries"):
        subprocess.run(["mmd", "-i", part, directory], check=True)
    for source, target in ((LOADER, "::/EFI/BOOT/BOOTX64.EFI"), (LOADER, "::/EFI/systemd/systemd-bootx64.efi"),
                           (folder / "loader.conf", "::/loader/loader.conf"),
                           (folder / f"{entry}.conf", f"::/loader/entries/{entry}.conf"),
                           (BUILD / "reference/Launcher.efi", "::/marker.efi")):
        subprocess.run(["mcopy", "-i", part, source, target], check=True)

    subprocess.run(["truncate", "-s", str((FIRST_SECTOR + SECTORS + 2048) * 512), path], check=True)
    table = f"label: gpt\nstart={FIRST_SECTOR}, size={SECTORS}, type=uefi, uuid={partition}\n"
    subprocess.run(["sfdisk", "-q", path], input=table, text=True, check=True)
    subprocess.run(["dd", f"if={part}", f"of={path}", "bs=512", f"seek={FIRST_SECTOR}", "conv=notrunc", "status=none"],
                   check=True)
    part.unlink()
    (folder / f"{entry}.conf").unlink()


def make_looping_stick(path):
    """A small FAT32 stick whose root folder's chain of clusters leads back to itself: both FATs' entry for the root
    cluster name the root cluster. The firmware's FAT driver never comes back from opening it."""
    subprocess.run(["truncate", "-s", "40M", path], check=True)
    subprocess.run(["mformat", "-i", path, "-F", "-v", "LOOPING", "::"], check=True)
    with open(path, "r+b") as stick:
        boot = stick.read(512)
        sector_size, _, reserved, fats = struct.unpack_from("<HBHB", boot, 11)
        fat_size, = struct.unpack_from("<I", boot, 36)
        root, = struct.unpack_from("<I", boot, 44)
        for fat in range(fats):
            stick.seek((reserved + fat * fat_size) * sector_size + root * 4)
            stick.write(struct.pack("<I", root))


def last_booted(pc):
    """The loader entry that booted last, by the loader's own record."""
    data = pc.variable("LoaderEntryLastBooted", LOADER_VENDOR)
    return data.decode("utf-16-le").rstrip("\0") if data else None


def short_path(file, partition=PARTITION):
    """The hard-drive node of the partition and a file on it, as an installer writes it into a boot option."""
    drive = struct.pack("<BBHIQQ16sBB", 4, 1, 42, 1, FIRST_SECTOR, SECTORS, partition.bytes_le, 2, 2)
    name = (file + "\0").encode("utf-16-le")
    return drive + struct.pack("<BBH", 4, 4, 4 + len(name)) + name + bytes([0x7F, 0xFF, 4, 0])


def load_option(description, path):
    return struct.pack("<IH", 1, len(path)) + (description + "\0").encode("utf-16-le") + path


def write_nvram(store_path, variables):
    """Puts variables into the powered-off machine's store, as the firmware would: the old copy is marked deleted and
    the new one goes behind the last."""
    header = struct.Struct("<HBxI28xII16s")
    store = bytearray(store_path.read_bytes())
    at = struct.unpack_from("<H", store, 48)[0] + 28
    while True:
        mark, state, _, name_size, data_size, vendor = header.unpack_from(store, at)
        if mark != 0x55AA:
            break
        name = store[at + header.size:at + header.size + name_size].decode("utf-16-le").rstrip("\0")
        if (name, str(uuid.UUID(bytes_le=vendor)).upper()) in variables and state in (0x3F, 0x3E):
            store[at + 2] = 0x3D
        at = (at + header.size + name_size + data_size + 3) & ~3
    for (name, vendor), data in variables.items():
        encoded = (name + "\0").encode("utf-16-le")
        record = header.pack(0x55AA, 0x3F, 7, len(encoded), len(data), uuid.UUID(vendor).bytes_le) + encoded + data
        store[at:at + len(record)] = record
        at = (at + len(record) + 3) & ~3
    store_path.write_bytes(bytes(store))
