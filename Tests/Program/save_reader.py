"""Reads the application's save files (magic "HVSG", tagged properties) into plain Python values, so that a test
can compare what was saved with what a later start saved again without going through the program itself."""
import struct
import zlib

MAGIC = 0x47535648
TICK_STRUCTS = ("/Script/CoreUObject.DateTime", "/Script/CoreUObject.Timespan")
PATH_STRUCTS = ("/Script/CoreUObject.SoftObjectPath", "/Script/CoreUObject.SoftClassPath")

BOOL, INT8, INT16, INT32, INT64, UINT8, UINT16, UINT32, UINT64, FLOAT, DOUBLE, STRING, NAME, TEXT, ENUM, STRUCT, \
	INSTANCED, ARRAY, SET, MAP, OBJECT, SOFT_OBJECT = range(1, 23)
NUMBERS = {INT8: "<b", INT16: "<h", INT32: "<i", INT64: "<q", UINT8: "<B", UINT16: "<H", UINT32: "<I", UINT64: "<Q",
	FLOAT: "<f", DOUBLE: "<d"}


class SaveFileError(ValueError):
	pass


class Properties(dict):
	"""A record's properties by name. Names match whatever their case, as the engine's names do: a file keeps the
	spelling that the writing program met first, which can differ between builds of the same program."""

	def _key(self, name):
		if dict.__contains__(self, name):
			return name
		folded = name.casefold() if isinstance(name, str) else name
		for key in self.keys():
			if isinstance(key, str) and key.casefold() == folded:
				return key
		return name

	def __getitem__(self, name):
		return dict.__getitem__(self, self._key(name))

	def __contains__(self, name):
		return dict.__contains__(self, self._key(name))

	def get(self, name, default=None):
		return dict.get(self, self._key(name), default)


class _Cursor:
	def __init__(self, data, start=0, end=None):
		self.data = data
		self.at = start
		self.end = len(data) if end is None else end

	def take(self, count):
		if count < 0 or self.at + count > self.end:
			raise SaveFileError("cut off")
		chunk = self.data[self.at:self.at + count]
		self.at += count
		return chunk

	def number(self, form):
		return struct.unpack(form, self.take(struct.calcsize(form)))[0]

	def string(self):
		count = self.number("<I")
		return self.take(count * 2).decode("utf-16-le", errors="surrogatepass")


def _type(cursor):
	code = cursor.number("<B")
	if code < BOOL or code > SOFT_OBJECT:
		raise SaveFileError(f"unknown type code {code}")
	path = cursor.string() if code in (ENUM, STRUCT) else None
	inner = [_type(cursor) for _ in range(2 if code == MAP else (1 if code in (ARRAY, SET) else 0))]
	return (code, path, inner)


def _struct_value(cursor, path):
	if path in TICK_STRUCTS:
		return cursor.number("<q")
	if path in PATH_STRUCTS:
		return cursor.string()
	# Structs without reflected fields (vectors, colours, guids) are stored as their exported text; a text read as a
	# property list fails at once (its characters make an impossible name length), so try the list first.
	at = cursor.at
	try:
		return _properties(cursor)
	except (SaveFileError, UnicodeDecodeError, struct.error):
		cursor.at = at
		return cursor.string()


def _value(cursor, desc):
	code, path, inner = desc
	if code == BOOL:
		return cursor.number("<B") != 0
	if code in NUMBERS:
		return cursor.number(NUMBERS[code])
	if code == ENUM:
		# The enumerator's name, then its number (which only matters for values without a name).
		name = cursor.string()
		number = cursor.number("<q")
		return name or number
	if code in (STRING, NAME, OBJECT, SOFT_OBJECT):
		return cursor.string()
	if code == TEXT:
		kind = cursor.number("<B")
		if kind in (2, 3):
			cursor.string()
			cursor.string()
		return cursor.string()
	if code == STRUCT:
		return _struct_value(cursor, path)
	if code == INSTANCED:
		struct_path = cursor.string()
		if not struct_path:
			return None
		value = _struct_value(cursor, struct_path)
		return Properties({"__struct__": struct_path, **value}) if isinstance(value, dict) else {"__struct__": struct_path, "text": value}
	if code in (ARRAY, SET):
		return [_value(cursor, inner[0]) for _ in range(cursor.number("<I"))]
	if code == MAP:
		pairs = []
		for _ in range(cursor.number("<I")):
			key = _value(cursor, inner[0])
			pairs.append((key, _value(cursor, inner[1])))
		return pairs
	raise SaveFileError(f"type {code}")


def _tag_value(data, start, size, desc):
	cursor = _Cursor(data, start, start + size)
	value = _value(cursor, desc)
	if cursor.at != cursor.end:
		raise SaveFileError("a value does not match its size")
	return value


def _properties(cursor):
	values = Properties()
	for _ in range(cursor.number("<I")):
		name = cursor.string()
		index = cursor.number("<I")
		desc = _type(cursor)
		size = cursor.number("<I")
		start = cursor.at
		cursor.take(size)
		values[name if index == 0 else f"{name}[{index}]"] = _tag_value(cursor.data, start, size, desc)
	return values


def read_save(data):
	"""(class path, properties) of a save file's bytes; SaveFileError when it is not a whole save file."""
	cursor = _Cursor(data)
	if cursor.number("<I") != MAGIC:
		raise SaveFileError("not a save file")
	version = cursor.number("<I")
	class_path = cursor.string()
	if version >= 2:
		size = cursor.number("<I")
		checksum = cursor.number("<I")
		payload = data[cursor.at:]
		if len(payload) != size or zlib.crc32(payload) != checksum:
			raise SaveFileError("damaged: the payload does not match its checksum")
	values = _properties(cursor)
	if cursor.at != len(data):
		raise SaveFileError("bytes after the properties")
	return class_path, values


def read_save_file(path):
	with open(path, "rb") as handle:
		return read_save(handle.read())
