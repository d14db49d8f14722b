"""The sizes of the data objects a shared library exports, read from its ELF
dynamic symbol table (.dynsym), and the file a loaded object came from."""
import ctypes
import struct
from typing import Any, Dict, Optional

_SHT_DYNSYM = 11
_STT_OBJECT = 1
_STB_GLOBAL, _STB_WEAK = 1, 2

# Per ELF class: where the section table is described in the file header, one
# section header, one symbol (field order differs between the classes).
_LAYOUTS: Dict[int, Dict[str, Any]] = {
    1: {"table": (0x20, "I", 0x2E), "section": "10I", "symbol": "IIIBBH", "fields": (0, 1, 2, 3, 5)},
    2: {"table": (0x28, "Q", 0x3A), "section": "IIQQQQIIQQ", "symbol": "IBBHQQ", "fields": (0, 4, 5, 1, 3)},
}


def exported_object_sizes(path: str) -> Dict[str, int]:
    """{name: size in bytes} of every defined global or weak data object in
    the .dynsym of the ELF file at path. Raises ValueError for anything else."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x7fELF" or data[4] not in _LAYOUTS or data[5] not in (1, 2):
        raise ValueError("%s is not an ELF file" % path)
    layout = _LAYOUTS[data[4]]
    order = "<" if data[5] == 1 else ">"
    table_at, offset_kind, sizes_at = layout["table"]
    (table_offset,) = struct.unpack_from(order + offset_kind, data, table_at)
    entry_size, count = struct.unpack_from(order + "HH", data, sizes_at)
    section = struct.Struct(order + layout["section"])
    sections = [section.unpack_from(data, table_offset + i * entry_size) for i in range(count)]
    dynsym = [s for s in sections if s[1] == _SHT_DYNSYM]
    if not dynsym:
        raise ValueError("%s has no dynamic symbol table" % path)
    symbols_offset, symbols_size, strings_index = dynsym[0][4], dynsym[0][5], dynsym[0][6]
    strings_offset = sections[strings_index][4]
    symbol = struct.Struct(order + layout["symbol"])
    name_at, value_at, size_at, info_at, section_at = layout["fields"]
    sizes = {}
    for at in range(symbols_offset, symbols_offset + symbols_size, symbol.size):
        fields = symbol.unpack_from(data, at)
        info = fields[info_at]
        if info & 0xF != _STT_OBJECT or info >> 4 not in (_STB_GLOBAL, _STB_WEAK) or fields[section_at] == 0:
            continue
        start = strings_offset + fields[name_at]
        name = data[start:data.index(b"\0", start)].decode()
        sizes[name] = fields[size_at]
    return sizes


class _DlInfo(ctypes.Structure):
    _fields_ = [("dli_fname", ctypes.c_char_p), ("dli_fbase", ctypes.c_void_p),
                ("dli_sname", ctypes.c_char_p), ("dli_saddr", ctypes.c_void_p)]


def _dladdr() -> Optional[Any]:
    for name in (None, "libdl.so.2", "libdl.so"):
        try:
            function = ctypes.CDLL(name).dladdr
        except (OSError, AttributeError):
            continue
        function.argtypes = [ctypes.c_void_p, ctypes.POINTER(_DlInfo)]
        function.restype = ctypes.c_int
        return function
    return None


def loaded_file(address: int, fallback: str) -> str:
    """The path of the loaded object that holds address (the file the loader
    actually chose), or fallback when the loader cannot say."""
    dladdr = _dladdr()
    info = _DlInfo()
    if dladdr is not None and dladdr(address, ctypes.byref(info)) and info.dli_fname:
        return info.dli_fname.decode()
    return fallback
