#!/usr/bin/python3
"""Draws the board overview's board and panel pictures from its item table, so that every port, slot and chip lies
under the area of its item.

    boardscope.py    writes assets/boardscope-board.svg and assets/boardscope-panel.svg

Run it again whenever a row's area changes in board/boardscope/ItemTable.cpp.
"""

import re
from pathlib import Path

TOP = Path(__file__).resolve().parents[2]
ROW = re.compile(r"\{C::(\w+),\s*\{[^}]*\},\s*(?:Str::Boardscope(\w+)|Str\{\}),\s*(?:&Picture::\w+|nullptr),\s*"
                 r"P::(\w+),\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\}")
PANELS = [("rear", "RearIo"), ("sata", "SataPorts"), ("usb", "FrontUsb1"), ("usb3", "FrontUsb3A"),
          ("front", "FrontPanel")]


def read_rows():
    text = (TOP / "board/boardscope/ItemTable.cpp").read_text()
    return [(kind, label or "", panel, *map(int, area)) for kind, label, panel, *area in ROW.findall(text)]


def rect(x, y, w, h, fill, stroke=None, rx=2, extra=""):
    outline = f' stroke="{stroke}"' if stroke else ""
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}"{outline}{extra}/>'


def pins(x, y, w, h):
    """A pin header along the longer side."""
    count = (max(w, h) - 6) // 6
    if w > h:
        return [f'<circle cx="{x + 5 + i * 6}" cy="{y + h / 2}" r="1.3" fill="#D4A94A"/>' for i in range(count)]
    return [f'<circle cx="{x + w / 2}" cy="{y + 5 + i * 6}" r="1.3" fill="#D4A94A"/>' for i in range(count)]


def board_part(kind, label, x, y, w, h):
    if kind == "DimmSlot":
        return [rect(x, y + 2, w, h - 4, "#11171A", "#3C4A50", 1), rect(x + 6, y + h // 2 - 1, w - 12, 2, "#2D3A40", None, 0),
                rect(x - 6, y + 1, 5, h - 2, "#D7DEE1", None, 1), rect(x + w + 1, y + 1, 5, h - 2, "#D7DEE1", None, 1)]
    if kind == "PciSlot" and w <= 25:
        return [rect(x + 6, y, w - 12, h, "#12181B", "#3C4A50", 1), rect(x + w // 2 - 1, y + 4, 2, h - 8, "#2D3A40", None, 0)]
    if kind == "PciSlot":
        return [rect(x, y + 3, w, h - 6, "#12181B", "#3C4A50", 1) if label == "MiniSlot"
                else rect(x + 4, y + 3, w - 8, h - 6, "#12181B", "#3C4A50", 1)]
    if kind == "SataPort" and label == "HyperlaneM2":
        return [rect(x + 6, y + 10, w - 12, h - 20, "#0F2A2C", "#2A5C5C", 3, ' stroke-dasharray="4 3"')]
    if kind == "Processor":
        return [rect(x - 4, y - 4, w + 8, h + 8, "#1B2326", "#51626A", 4), rect(x + 6, y + 6, w - 12, h - 12, "#2A3439", "#6C7E86", 3),
                *(f'<path d="M{x + 12} {y + 14 + i * 15}h{w - 24}" stroke="#34424A" stroke-width="1"/>' for i in range(6))]
    if kind == "ComponentLabel":
        return component(label, x, y, w, h)
    if kind == "ZoomArea":
        if label == "RearIo":
            return [rect(x + 6 + i * 42, y + 6, 36, h - 12, "#AAB6BB", "#5C6A70", 3) for i in range(7)]
        if label == "SataPorts":
            return [rect(x + 4 + i * 30, y + 6, 24, h - 12, "#1F252A", "#C43B3B", 2) for i in range(6)]
        return [rect(x + 1, y + 1, w - 2, h - 2, "#1F252A", "#8FB9C2", 1), *pins(x, y, w, h)]
    if kind == "UsbPort":
        return [rect(x + 1, y + 1, w - 2, h - 2, "#1F252A", "#8FB9C2", 1)]
    if kind == "SioDevice":
        return [rect(x + 1, y + 1, w - 2, h - 2, "#1F252A", "#8FB9C2", 1),
                *(f'<circle cx="{x + w / 2}" cy="{y + 5 + i * 6}" r="1.3" fill="#D4A94A"/>' for i in range((h - 6) // 6))]
    return []


def component(label, x, y, w, h):
    if label == "Chipset":
        return [rect(x + 40, y + 20, w - 80, h - 40, "#1A3E4A", "#56DDFF", 6, ' stroke-width="1.5"'),
                f'<path d="M{x + 52} {y + h // 2}h{w - 104}" stroke="#2E6474" stroke-width="8" stroke-linecap="round"/>']
    if label == "PowerPhases":
        count = max(w, h) // 26
        if w > h:
            return [rect(x + 4 + i * 26, y + 4, 20, h - 8, "#3A4448", "#6B7A80", 2) for i in range(count)]
        return [rect(x + 4, y + 4 + i * 26, w - 8, 20, "#3A4448", "#6B7A80", 2) for i in range(count)]
    if label in ("SuperIoChip", "AudioCodec", "IntelEthernet", "AtherosEthernet"):
        return [rect(x + 2, y + 2, w - 4, h - 4, "#14191B", "#5C6A70", 2)]
    if label == "CodelightLed":
        return [f'<circle cx="{x + w / 2}" cy="{y + h / 2}" r="{min(w, h) / 2 - 4}" fill="#0E3A44" stroke="#56DDFF" stroke-width="2"/>']
    if label in ("AtxPowerConnector", "Atx12vPowerConnector"):
        columns, rows = ((w - 6) // 9, 2) if w > h else (2, (h - 6) // 9)
        return [rect(x + 1, y + 1, w - 2, h - 2, "#E8E4D8", "#8E887A", 2),
                *(rect(x + 4 + i * 9, y + 4 + j * 9, 6, 6, "#B8B2A2", None, 1) for i in range(columns) for j in range(rows))]
    if label in ("PowerButton", "ResetButton"):
        return [rect(x + 3, y + 3, w - 6, h - 6, "#2A2F31", "#8FB9C2", 3),
                f'<circle cx="{x + w / 2}" cy="{y + h / 2}" r="5" fill="{"#E84A4A" if label == "PowerButton" else "#56DDFF"}"/>']
    return []


def panel_part(panel, kind, label, x, y, w, h):
    if kind == "AudioJack" and panel == "rear":
        return [f'<circle cx="{x + w / 2}" cy="{y + h / 2}" r="{min(w, h) / 2 - 2}" fill="#20272B" stroke="#8FB9C2" stroke-width="2"/>'
                f'<circle cx="{x + w / 2}" cy="{y + h / 2}" r="5" fill="#050808"/>']
    if kind == "AudioJack" or kind == "UsbPort" and panel in ("usb", "usb3"):
        return [rect(x + 2, y + 2, w - 4, h - 4, "#1A2024", "#8FB9C2", 3, ' stroke-width="1.5"'),
                *(f'<circle cx="{x + 8 + i * 8}" cy="{y + h / 2 - 5 + j * 10}" r="1.8" fill="#D4A94A"/>'
                  for i in range((w - 12) // 8) for j in range(2))]
    if kind == "UsbPort":
        usb3 = label.startswith("Usb3")
        return [rect(x + 2, y + 2, w - 4, h - 4, "#C9D2D6", "#5C6A70", 2),
                rect(x + 8, y + h // 2 - 3, w - 16, 6, "#2F6FD6" if usb3 else "#2B2B2B", None, 1)]
    if kind == "LanPort":
        return [rect(x + 2, y + 2, w - 4, h - 4, "#C9D2D6", "#5C6A70", 2), rect(x + 12, y + 8, w - 24, h - 14, "#20272B", None, 2)]
    if kind == "VgaPort":
        return vga_socket(x, y, w, h)
    if kind == "SataPort":
        return [rect(x + 3, y + 4, w - 6, h - 8, "#1F252A", "#C43B3B", 3, ' stroke-width="1.5"'),
                rect(x + w // 4, y + h // 2 - 4, w // 2, 8, "#5C1A1A", None, 1)]
    if kind == "SioDevice":
        return [f'<circle cx="{x + w / 2}" cy="{y + h / 2}" r="{min(w, h) / 2 - 3}" fill="#20272B" stroke="#8FB9C2" stroke-width="2"/>']
    if kind == "ComponentLabel" and label == "ClearCmosButton":
        return [rect(x + 3, y + 3, w - 6, h - 6, "#2A2F31", "#8FB9C2", 4), f'<circle cx="{x + w / 2}" cy="{y + h / 2}" r="5" fill="#FFC857"/>']
    if kind == "ComponentLabel":
        return [rect(x + 3, y + 3, w - 6, h - 6, "#20272B", "#8FB9C2", 4),
                f'<rect x="{x + w / 2 - 6}" y="{y + h / 2 - 4}" width="12" height="8" fill="#E84A4A"/>']
    return []


def vga_socket(x, y, w, h):
    """A plate with the D-shaped socket of fifteen pins between its two screw posts."""
    cx, cy = x + w / 2, y + h / 2
    shell = (f'<path d="M{cx - 19} {cy - 9}H{cx + 19}L{cx + 15} {cy + 9}H{cx - 15}Z" fill="#2F5FB0" stroke="#14264D" '
             f'stroke-width="1.5" stroke-linejoin="round"/>')
    holes = [f'<circle cx="{cx + dx}" cy="{cy + dy}" r="1.2" fill="#0B1226"/>'
             for dy, first, count in ((-4.5, -12, 5), (0, -12, 5), (4.5, -10, 5)) for dx in
             (first + i * (-2 * first) / (count - 1) for i in range(count))]
    posts = [f'<circle cx="{px}" cy="{cy}" r="3.5" fill="#8A989E" stroke="#5C6A70"/><circle cx="{px}" cy="{cy}" r="1.4" '
             f'fill="#20272B"/>' for px in (x + 8, x + w - 8)]
    return [rect(x + 2, y + 2, w - 4, h - 4, "#C9D2D6", "#5C6A70", 2), *posts, shell, *holes]


def areas(rows, panel):
    """Each area once: rows that share one are alternatives for the same port."""
    seen = set()
    for kind, label, on, *area in rows:
        if on == panel and (kind, *area) not in seen:
            seen.add((kind, *area))
            yield kind, label, *area


def board_svg(rows):
    traces = [f'<path d="M{70 + i * 12} 300 C {120 + i * 12} 330, {260 + i * 8} 360, {420 + i * 6} 352" fill="none" '
              f'stroke="#1D5A52" stroke-width="1"/>' for i in range(14)]
    traces += [f'<path d="M360 {180 + i * 5} H 420 L 428 {225 + i * 8}" fill="none" stroke="#1D5A52" stroke-width="1"/>'
               for i in range(10)]
    holes = [f'<circle cx="{x}" cy="{y}" r="6" fill="#0A1E1F" stroke="#C9B46A" stroke-width="2"/>'
             for x, y in [(74, 20), (714, 20), (74, 482), (714, 482), (400, 300)]]
    parts = [part for area in areas(rows, "Board") for part in board_part(*area)]
    body = "\n  ".join(['<rect x="60" y="6" width="668" height="490" rx="10" fill="url(#pcb)" stroke="#2A6F66" '
                        'stroke-width="2"/>', *traces, *holes, *parts])
    return f"""<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {{{{w}}}} {{{{h}}}}">
  <!-- The board as the overview shows it, seen from above, drawn by tools/pictures/boardscope.py from the item table.
       Every port, slot and chip lies under the area of its item; the band at the bottom holds the info lines. -->
  <defs>
    <linearGradient id="pcb" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#0E3236"/><stop offset="1" stop-color="#082226"/>
    </linearGradient>
    <linearGradient id="band" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#06191E"/><stop offset="1" stop-color="#031114"/>
    </linearGradient>
  </defs>
  <rect width="{{{{w}}}}" height="{{{{h}}}}" fill="{{{{floor}}}}"/>
  {body}
  <rect x="0" y="502" width="{{{{w}}}}" height="{{{{h - 502}}}}" fill="url(#band)"/>
  <path d="M16 503.5H{{{{w - 16}}}}" stroke="{{{{line}}}}" stroke-width="1"/>
</svg>
"""


def panel_svg(rows):
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {{w}} {{h}}">',
             "  <!-- An enlarged panel of the board, drawn by tools/pictures/boardscope.py: its ports lie under the",
             "       items of that panel, whose areas are measured from the panel's top left. -->",
             "  <!-- options: panel=rear -->",
             '  <rect x="1" y="1" width="{{w - 2}}" height="{{h - 2}}" rx="8" fill="#0B2A2F" stroke="{{glow}}" '
             'stroke-width="2"/>']
    for name, panel in PANELS:
        body = "".join(part for area in areas(rows, panel) for part in panel_part(name, *area))
        lines.append("  {{'" + body + "' if panel == '" + name + "' else ''}}")
    return "\n".join(lines + ["</svg>"]) + "\n"


def main():
    rows = read_rows()
    (TOP / "assets/boardscope-board.svg").write_text(board_svg(rows))
    (TOP / "assets/boardscope-panel.svg").write_text(panel_svg(rows))


main()
