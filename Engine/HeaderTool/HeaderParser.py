"""Reads the reflection markup of one C++ header into a small model.

The parser understands the declarations engine and game headers write, not C++ in general: anything
inside a reflected declaration it cannot read is reported with the file and line, never skipped.
"""

import re
from dataclasses import dataclass, field
from typing import Dict, List, Optional, Tuple


class HeaderToolError(Exception):
	def __init__(self, path, line, message):
		super().__init__(f"{path}:{line}: error: {message}")
		self.path = path
		self.line = line
		self.message = message


@dataclass
class Token:
	text: str
	line: int
	kind: str  # "ident", "number", "string", "punct"
	pp_depth: int = 0


@dataclass
class Specifiers:
	items: Dict[str, object] = field(default_factory=dict)
	meta: Dict[str, str] = field(default_factory=dict)

	def has(self, name):
		return any(key.lower() == name.lower() for key in self.items)

	def get(self, name, default=None):
		for key, value in self.items.items():
			if key.lower() == name.lower():
				return value
		return default


@dataclass
class TypeRef:
	name: str
	args: List["TypeRef"] = field(default_factory=list)
	pointer: int = 0
	is_const: bool = False
	is_ref: bool = False
	text: str = ""


@dataclass
class Property:
	name: str
	type: TypeRef
	line: int
	specifiers: Specifiers
	bitfield: bool = False
	default: Optional[str] = None
	specifier_line: int = 0


@dataclass
class Param:
	name: str
	type: TypeRef
	default: Optional[str] = None


@dataclass
class Function:
	name: str
	line: int
	return_type: TypeRef
	params: List[Param]
	specifiers: Specifiers
	is_const: bool = False
	is_static: bool = False
	is_virtual: bool = False
	specifier_line: int = 0


@dataclass
class Delegate:
	name: str
	line: int
	multicast: bool
	params: List[Param]
	return_type: Optional[TypeRef]
	specifiers: Specifiers
	owner: Optional[str] = None


@dataclass
class EnumValue:
	name: str
	value: Optional[str]
	meta: Dict[str, str]
	line: int


@dataclass
class Enum:
	name: str
	line: int
	specifiers: Specifiers
	is_scoped: bool
	underlying: Optional[str]
	values: List[EnumValue]
	namespace: List[str] = field(default_factory=list)
	# "namespace ETextCommit { enum Type : int { ... }; }" keeps the inner name here ("Type").
	inner_name: Optional[str] = None

	@property
	def cpp_type(self):
		return f"{self.name}::{self.inner_name}" if self.inner_name else self.name


@dataclass
class Class:
	kind: str  # "class", "struct", "interface" (the U side), "native_interface" (the I side)
	name: str
	line: int
	specifiers: Specifiers
	bases: List[str]
	namespace: List[str] = field(default_factory=list)
	body_line: Optional[int] = None
	body_macro: str = "GENERATED_BODY"
	properties: List[Property] = field(default_factory=list)
	functions: List[Function] = field(default_factory=list)
	delegates: List[Delegate] = field(default_factory=list)
	member_names: set = field(default_factory=set)


@dataclass
class HeaderModel:
	path: str
	classes: List[Class] = field(default_factory=list)
	enums: List[Enum] = field(default_factory=list)
	delegates: List[Delegate] = field(default_factory=list)
	generated_include_line: Optional[int] = None

	@property
	def is_reflected(self):
		return bool(self.classes or self.enums or self.delegates)


TYPE_MACROS = {"UCLASS", "USTRUCT", "UINTERFACE", "UENUM"}
MEMBER_MACROS = {"UPROPERTY", "UFUNCTION"}
BODY_MACROS = {"GENERATED_BODY", "GENERATED_UCLASS_BODY", "GENERATED_USTRUCT_BODY", "GENERATED_IINTERFACE_BODY", "GENERATED_UINTERFACE_BODY"}
DELEGATE_RE = re.compile(r"^DECLARE_DYNAMIC_(MULTICAST_)?(SPARSE_)?DELEGATE(_RetVal)?(?:_(One|Two|Three|Four|Five|Six|Seven|Eight|Nine)Params?)?$")
PARAM_COUNTS = {None: 0, "One": 1, "Two": 2, "Three": 3, "Four": 4, "Five": 5, "Six": 6, "Seven": 7, "Eight": 8, "Nine": 9}

BUILTIN_TYPES = {
	"bool", "int8", "int16", "int32", "int64", "uint8", "uint16", "uint32", "uint64", "float", "double", "int",
	"FString", "FName", "FText",
}
# Templates a reflected member may use, with how many arguments each takes.
TEMPLATE_ARITY = {
	"TArray": 1, "TSet": 1, "TMap": 2, "TObjectPtr": 1, "TWeakObjectPtr": 1, "TSoftObjectPtr": 1,
	"TSoftClassPtr": 1, "TSubclassOf": 1, "TScriptInterface": 1, "TEnumAsByte": 1, "TLazyObjectPtr": 1,
}
CONTAINERS = {"TArray", "TSet", "TMap"}
BITFIELD_TYPES = {"uint8", "uint16", "uint32", "bool"}
IGNORED_DECL_WORDS = {"mutable", "inline", "FORCEINLINE", "virtual", "static", "explicit", "constexpr", "UE_DEPRECATED"}

_PUNCT = ["::", "->", "...", "<<=", ">>=", "&&", "||", "==", "!=", "<=", "+=", "-=", "*=", "/=", "|=", "&=", "++", "--"]


def tokenize(path, text):
	"""Tokens with line numbers; comments dropped; preprocessor lines handled by the caller via pp_depth."""
	tokens = []
	i = 0
	n = len(text)
	line = 1
	pp_depth = 0
	at_line_start = True
	while i < n:
		c = text[i]
		if c == "\n":
			line += 1
			i += 1
			at_line_start = True
			continue
		if c in " \t\r\f\v":
			i += 1
			continue
		if c == "/" and i + 1 < n and text[i + 1] == "/":
			while i < n and text[i] != "\n":
				i += 1
			continue
		if c == "/" and i + 1 < n and text[i + 1] == "*":
			end = text.find("*/", i + 2)
			if end < 0:
				raise HeaderToolError(path, line, "unterminated comment")
			line += text.count("\n", i, end)
			i = end + 2
			continue
		if c == "#" and at_line_start:
			start_line = line
			directive = []
			while i < n:
				if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
					line += 1
					i += 2
					continue
				if text[i] == "\n":
					break
				if text.startswith("/*", i):
					end = text.find("*/", i + 2)
					if end < 0:
						raise HeaderToolError(path, line, "unterminated comment")
					line += text.count("\n", i, end)
					i = end + 2
					continue
				if text.startswith("//", i):
					while i < n and text[i] != "\n":
						i += 1
					break
				directive.append(text[i])
				i += 1
			words = "".join(directive)[1:].strip()
			keyword = re.match(r"\w*", words).group(0)
			if keyword in ("if", "ifdef", "ifndef"):
				pp_depth += 1
			elif keyword == "endif":
				pp_depth = max(0, pp_depth - 1)
			elif keyword == "include":
				tokens.append(Token("#include", start_line, "directive", pp_depth))
				tokens.append(Token(words[len("include"):].strip(), start_line, "include", pp_depth))
			continue
		at_line_start = False
		if c.isalpha() or c == "_":
			j = i + 1
			while j < n and (text[j].isalnum() or text[j] == "_"):
				j += 1
			word = text[i:j]
			# Prefixed string literals: TEXT is a macro, but u"..." and L"..." are literals.
			if j < n and text[j] in "\"'" and word in ("u", "U", "L", "u8", "R", "uR", "LR", "u8R"):
				i = j
				tok, i, line = _read_string(path, text, i, line, raw=word.endswith("R"))
				tokens.append(Token(word + tok, line, "string", pp_depth))
				continue
			tokens.append(Token(word, line, "ident", pp_depth))
			i = j
			continue
		if c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
			j = i + 1
			while j < n and (text[j].isalnum() or text[j] in "._'" or (text[j] in "+-" and text[j - 1] in "eEpP")):
				j += 1
			tokens.append(Token(text[i:j], line, "number", pp_depth))
			i = j
			continue
		if c in "\"'":
			start = line
			tok, i, line = _read_string(path, text, i, line, raw=False)
			tokens.append(Token(tok, start, "string", pp_depth))
			continue
		for p in _PUNCT:
			if text.startswith(p, i):
				tokens.append(Token(p, line, "punct", pp_depth))
				i += len(p)
				break
		else:
			tokens.append(Token(c, line, "punct", pp_depth))
			i += 1
	return tokens


def _read_string(path, text, i, line, raw):
	quote = text[i]
	start_line = line
	if raw:
		m = re.match(r'"([^(\s]*)\(', text[i:])
		if not m:
			raise HeaderToolError(path, line, "malformed raw string literal")
		end_marker = ")" + m.group(1) + '"'
		end = text.find(end_marker, i)
		if end < 0:
			raise HeaderToolError(path, start_line, "unterminated raw string literal")
		line += text.count("\n", i, end)
		return text[i:end + len(end_marker)], end + len(end_marker), line
	j = i + 1
	while j < len(text):
		if text[j] == "\\":
			j += 2
			continue
		if text[j] == quote:
			return text[i:j + 1], j + 1, line
		if text[j] == "\n":
			break
		j += 1
	raise HeaderToolError(path, start_line, "unterminated string literal")


def join_tokens(tokens):
	out = ""
	prev = None
	for t in tokens:
		if prev is not None and _needs_space(prev, t):
			out += " "
		out += t.text
		prev = t
	return out


def join_expression(tokens):
	"""An initialiser or enumerator value as written, with spaces around binary operators."""
	out = ""
	prev = None
	for t in tokens:
		if prev is not None:
			if prev.text == ",":
				tight = False
			elif prev.text in ("(", "[", "{", "::", ".", "->", "!", "~") or t.text in (")", "]", "}", ",", "::", ".", "->"):
				tight = True
			elif t.text in ("(", "{", "[") and prev.kind in ("ident", "punct") and prev.text not in ("=", "+", "-", "*", "/", "|", "&", "<", ">"):
				tight = True
			elif t.text in ("<", ">") and prev.text == t.text:
				tight = True
			else:
				tight = False
			if not tight:
				out += " "
		out += t.text
		prev = t
	return out


def _needs_space(a, b):
	word = ("ident", "number")
	if a.kind in word and b.kind in word:
		return True
	if a.text == "," :
		return True
	if b.text in ("*", "&") and a.kind == "ident" and a.text not in ("const",):
		return False
	if a.text in ("*", "&") and b.kind == "ident":
		return True
	if b.text == "=" or a.text == "=":
		return True
	return False


class _Cursor:
	def __init__(self, path, tokens):
		self.path = path
		self.tokens = tokens
		self.pos = 0

	def peek(self, offset=0):
		index = self.pos + offset
		return self.tokens[index] if index < len(self.tokens) else None

	def next(self):
		tok = self.peek()
		if tok is None:
			last = self.tokens[-1].line if self.tokens else 1
			raise HeaderToolError(self.path, last, "unexpected end of file")
		self.pos += 1
		return tok

	def expect(self, text, what=None):
		tok = self.peek()
		if tok is None or tok.text != text:
			line = tok.line if tok else (self.tokens[-1].line if self.tokens else 1)
			found = f"'{tok.text}'" if tok else "end of file"
			raise HeaderToolError(self.path, line, f"expected '{text}'{' ' + what if what else ''}, found {found}")
		return self.next()

	def line(self):
		tok = self.peek()
		return tok.line if tok else (self.tokens[-1].line if self.tokens else 1)

	def read_parenthesised(self, what):
		"""Expects '(' and reads to its matching ')': the opening token and the tokens between."""
		open_tok = self.expect("(", what)
		depth = 1
		inner = []
		while True:
			t = self.next()
			if t.text == "(":
				depth += 1
			elif t.text == ")":
				depth -= 1
				if depth == 0:
					break
			inner.append(t)
		return open_tok, inner


def parse_specifiers(path, tokens, line):
	"""Parses the inside of UPROPERTY(...) and its kin: Name, Name=Value, meta=(Key=Value, Key)."""
	specs = Specifiers()
	groups = _split_top(tokens, ",")
	for group in groups:
		if not group:
			continue
		if group[0].kind not in ("ident",):
			raise HeaderToolError(path, group[0].line, f"expected a specifier name, found '{group[0].text}'")
		key = group[0].text
		if len(group) == 1:
			specs.items[key] = True
			continue
		if group[1].text != "=":
			raise HeaderToolError(path, group[1].line, f"expected '=' after specifier '{key}', found '{group[1].text}'")
		value_tokens = group[2:]
		if not value_tokens:
			raise HeaderToolError(path, group[1].line, f"specifier '{key}' has no value")
		if key.lower() == "meta":
			if value_tokens[0].text != "(" or value_tokens[-1].text != ")":
				raise HeaderToolError(path, value_tokens[0].line, "meta must be written as meta=(Key=Value, ...)")
			specs.meta.update(parse_meta(path, value_tokens[1:-1]))
			continue
		specs.items[key] = _specifier_value(value_tokens)
	return specs


def parse_meta(path, tokens):
	meta = {}
	for group in _split_top(tokens, ","):
		if not group:
			continue
		if group[0].kind != "ident":
			raise HeaderToolError(path, group[0].line, f"expected a metadata key, found '{group[0].text}'")
		key = group[0].text
		if len(group) == 1:
			meta[key] = ""
			continue
		if group[1].text != "=" or len(group) < 3:
			raise HeaderToolError(path, group[0].line, f"expected '=' and a value after metadata key '{key}'")
		meta[key] = _specifier_value(group[2:])
	return meta


def _specifier_value(tokens):
	if len(tokens) == 1 and tokens[0].kind == "string":
		return _unquote(tokens[0].text)
	if tokens[0].text == "(" and tokens[-1].text == ")":
		return [_specifier_value(g) for g in _split_top(tokens[1:-1], ",") if g]
	return "".join(t.text for t in tokens)


def _unquote(literal):
	m = re.match(r'^[uUL8]*"(.*)"$', literal, re.S)
	body = m.group(1) if m else literal
	return re.sub(r"\\(.)", lambda mm: {"n": "\n", "t": "\t"}.get(mm.group(1), mm.group(1)), body)


def _split_top(tokens, separator, angles=False):
	"""Splits at separators outside brackets (and outside template angles when asked)."""
	groups = [[]]
	depth = 0
	angle = 0
	for t in tokens:
		if t.text in ("(", "[", "{"):
			depth += 1
		elif t.text in (")", "]", "}"):
			depth -= 1
		elif angles and t.text == "<" and depth == 0:
			angle += 1
		elif angles and t.text == ">" and depth == 0 and angle > 0:
			angle -= 1
		if t.text == separator and depth == 0 and angle == 0:
			groups.append([])
			continue
		groups[-1].append(t)
	return groups


def _strip_macro(tokens, name):
	"""Drops NAME(...) groups, such as UPARAM(ref) in parameter lists."""
	out = []
	i = 0
	while i < len(tokens):
		if tokens[i].text == name and i + 1 < len(tokens) and tokens[i + 1].text == "(":
			depth = 0
			i += 1
			while i < len(tokens):
				if tokens[i].text == "(":
					depth += 1
				elif tokens[i].text == ")":
					depth -= 1
					if depth == 0:
						i += 1
						break
				i += 1
			continue
		out.append(tokens[i])
		i += 1
	return out


def parse_type(path, tokens, line, context="member"):
	"""Parses a declared type and checks that reflection can describe it."""
	if not tokens:
		raise HeaderToolError(path, line, "missing type")
	pos = 0
	type_ref, pos = _parse_type_at(path, tokens, pos)
	if pos != len(tokens):
		raise HeaderToolError(path, tokens[pos].line, f"cannot read type near '{tokens[pos].text}'")
	type_ref.text = join_tokens(tokens)
	_validate_type(path, tokens[0].line, type_ref, context)
	return type_ref


def _parse_type_at(path, tokens, pos):
	is_const = False
	while pos < len(tokens) and tokens[pos].text in ("const", "class", "struct", "enum", "typename"):
		if tokens[pos].text == "const":
			is_const = True
		pos += 1
	if pos >= len(tokens):
		raise HeaderToolError(path, tokens[-1].line, "missing type name")
	if tokens[pos].kind != "ident" and tokens[pos].text != "::":
		raise HeaderToolError(path, tokens[pos].line, f"cannot read type near '{tokens[pos].text}'")
	name_parts = []
	if tokens[pos].text == "::":
		pos += 1
	while True:
		if pos >= len(tokens) or tokens[pos].kind != "ident":
			raise HeaderToolError(path, tokens[min(pos, len(tokens) - 1)].line, "malformed qualified type name")
		name_parts.append(tokens[pos].text)
		pos += 1
		if pos < len(tokens) and tokens[pos].text == "::":
			pos += 1
			continue
		break
	# "unsigned int" and friends
	while name_parts[-1] in ("unsigned", "signed", "long", "short") and pos < len(tokens) and tokens[pos].text in ("int", "long", "char", "short"):
		name_parts[-1] += " " + tokens[pos].text
		pos += 1
	type_ref = TypeRef("::".join(name_parts), is_const=is_const)
	if pos < len(tokens) and tokens[pos].text == "<":
		if name_parts[-1] not in TEMPLATE_ARITY:
			raise HeaderToolError(path, tokens[pos].line, f"template '{name_parts[-1]}' cannot be reflected")
		pos += 1
		while True:
			arg, pos = _parse_type_at(path, tokens, pos)
			type_ref.args.append(arg)
			if pos >= len(tokens):
				raise HeaderToolError(path, tokens[-1].line, f"unclosed template argument list of '{type_ref.name}'")
			if tokens[pos].text == ",":
				pos += 1
				continue
			if tokens[pos].text == ">":
				pos += 1
				break
			raise HeaderToolError(path, tokens[pos].line, f"cannot read template argument of '{type_ref.name}' near '{tokens[pos].text}'")
	while pos < len(tokens) and tokens[pos].text in ("*", "&", "const", "&&"):
		if tokens[pos].text == "*":
			type_ref.pointer += 1
		elif tokens[pos].text in ("&", "&&"):
			type_ref.is_ref = True
		else:
			type_ref.is_const = True
		pos += 1
	return type_ref, pos


def _validate_type(path, line, t, context, depth=0):
	base = t.name.split("::")[-1]
	if t.name in ("void",):
		if context == "return" and t.pointer == 0:
			return
		raise HeaderToolError(path, line, f"type '{t.text or t.name}' cannot be reflected")
	if t.name in ("char", "short", "long", "unsigned int", "long long", "unsigned", "wchar_t", "TCHAR", "char16_t"):
		raise HeaderToolError(path, line, f"type '{t.name}' cannot be reflected; use the sized integer types (int32, uint8, ...)")
	if t.args:
		if base not in TEMPLATE_ARITY:
			raise HeaderToolError(path, line, f"template '{base}' cannot be reflected")
		if len(t.args) != TEMPLATE_ARITY[base]:
			raise HeaderToolError(path, line, f"'{base}' takes {TEMPLATE_ARITY[base]} template argument(s), found {len(t.args)}")
		for arg in t.args:
			if arg.is_ref:
				raise HeaderToolError(path, line, f"a reference cannot be an argument of '{base}'")
			if base in CONTAINERS:
				_validate_type(path, line, arg, "element", depth + 1)
			else:
				if arg.args or arg.pointer:
					raise HeaderToolError(path, line, f"'{base}' takes a class name, found '{join_type(arg)}'")
		return
	if base in TEMPLATE_ARITY:
		raise HeaderToolError(path, line, f"'{base}' needs its template argument")
	if t.pointer > 1:
		raise HeaderToolError(path, line, f"pointer to pointer '{t.text}' cannot be reflected")
	if t.pointer == 1:
		if not re.match(r"^[UA][A-Za-z0-9]", base):
			raise HeaderToolError(path, line, f"pointer '{t.text or t.name + '*'}' cannot be reflected; only pointers to objects (U or A classes) can")
		return
	if context in ("member", "element") and t.is_ref:
		raise HeaderToolError(path, line, "a reflected member cannot be a reference")


def join_type(t):
	text = t.name
	if t.args:
		text += "<" + ", ".join(join_type(a) for a in t.args) + ">"
	if t.is_const:
		text = "const " + text
	text += "*" * t.pointer
	if t.is_ref:
		text += "&"
	return text


class HeaderParser:
	def __init__(self, path, text):
		self.path = path
		self.cur = _Cursor(path, tokenize(path, text))
		self.model = HeaderModel(path)
		self.interfaces = set()

	def parse(self):
		self._parse_scope(namespace=[], cls=None, end=None)
		self._check_model()
		return self.model

	def error(self, line, message):
		raise HeaderToolError(self.path, line, message)

	# Walks a brace scope. cls is the reflected class whose body this is (or None).
	def _parse_scope(self, namespace, cls, end):
		cur = self.cur
		pending_specs = None
		while True:
			tok = cur.peek()
			if tok is None:
				if end is not None:
					self.error(end, "unclosed '{'")
				return
			if tok.text == "}":
				if end is None:
					self.error(tok.line, "unmatched '}'")
				cur.next()
				return
			if tok.kind == "directive":
				cur.next()
				inc = cur.next()
				m = re.match(r'^[<"](.*)[>"]$', inc.text)
				if m and m.group(1).endswith(".generated.h"):
					self.model.generated_include_line = inc.line
				elif self.model.generated_include_line is not None:
					self.error(inc.line, "the .generated.h include must be the last include of the header")
				continue
			if tok.text == "namespace":
				cur.next()
				names = []
				while cur.peek() and cur.peek().text != "{":
					t = cur.next()
					if t.kind == "ident":
						names.append(t.text)
					elif t.text == ";" or t.text == "=":
						break
				if cur.peek() and cur.peek().text == "{":
					cur.next()
					self._parse_scope(namespace + names, None, tok.line)
				continue
			if tok.text in TYPE_MACROS:
				if cls is not None or end is not None and not namespace:
					if cls is not None:
						self.error(tok.line, f"{tok.text} cannot be declared inside another reflected type")
				self._parse_type_macro(namespace)
				continue
			if tok.text == "UDELEGATE":
				cur.next()
				pending_specs = self._read_specifiers("UDELEGATE")
				nxt = cur.peek()
				if nxt is None or not DELEGATE_RE.match(nxt.text):
					self.error(tok.line, "UDELEGATE must be followed by a DECLARE_DYNAMIC_DELEGATE or DECLARE_DYNAMIC_MULTICAST_DELEGATE declaration")
				continue
			if tok.kind == "ident" and tok.text.startswith("DECLARE_DYNAMIC_") and not DELEGATE_RE.match(tok.text):
				self.error(tok.line, f"unknown dynamic delegate declaration '{tok.text}'")
			if tok.kind == "ident" and DELEGATE_RE.match(tok.text):
				delegate = self._parse_delegate(pending_specs or Specifiers(), cls)
				pending_specs = None
				(cls.delegates if cls else self.model.delegates).append(delegate)
				continue
			if tok.text in MEMBER_MACROS:
				if cls is None:
					self.error(tok.line, f"{tok.text} outside a reflected class or struct")
				if tok.pp_depth > self.class_pp_depth:
					self.error(tok.line, f"{tok.text} inside an #if block is not supported")
				if tok.text == "UPROPERTY":
					self._parse_property(cls)
				else:
					self._parse_function(cls)
				continue
			if tok.text in BODY_MACROS:
				if cls is None:
					self.error(tok.line, f"{tok.text}() outside a reflected class or struct")
				cur.next()
				cur.expect("(")
				cur.expect(")")
				if cls.body_line is not None:
					self.error(tok.line, f"second {tok.text}() in '{cls.name}'")
				cls.body_line = tok.line
				cls.body_macro = tok.text
				if cur.peek() and cur.peek().text == ";":
					cur.next()
				continue
			if tok.text in ("class", "struct") and cls is None:
				if self._try_native_interface(namespace):
					continue
			if tok.text == "{":
				cur.next()
				# Braces that are not namespaces or reflected types: function bodies, plain classes, initialisers.
				self._parse_scope(namespace, None, tok.line)
				continue
			if tok.kind == "ident" and cls is not None:
				if cur.peek(1) is not None and cur.peek(1).text == "(":
					cls.member_names.add(tok.text)
			cur.next()

	def _read_specifiers(self, macro):
		cur = self.cur
		open_tok, inner = cur.read_parenthesised(f"after {macro}")
		return parse_specifiers(self.path, inner, open_tok.line)

	def _parse_type_macro(self, namespace):
		cur = self.cur
		macro = cur.next()
		specs = self._read_specifiers(macro.text)
		if macro.text == "UENUM":
			self._parse_enum(macro, specs, namespace)
			return
		keyword = cur.next()
		expected = "struct" if macro.text == "USTRUCT" else "class"
		if keyword.text not in ("class", "struct"):
			self.error(keyword.line, f"{macro.text} must be followed by a {expected} declaration, found '{keyword.text}'")
		if macro.text == "USTRUCT" and keyword.text != "struct":
			self.error(keyword.line, "USTRUCT must be followed by a struct declaration")
		name_tok = cur.next()
		if name_tok.kind != "ident":
			self.error(name_tok.line, f"expected a type name after '{keyword.text}'")
		if name_tok.text.endswith("_API") and cur.peek() and cur.peek().kind == "ident":
			name_tok = cur.next()
		name = name_tok.text
		if cur.peek() and cur.peek().text == "final":
			cur.next()
		bases = []
		if cur.peek() and cur.peek().text == ":":
			cur.next()
			base_tokens = []
			while cur.peek() and cur.peek().text != "{":
				if cur.peek().text == ";":
					break
				base_tokens.append(cur.next())
			for group in _split_top(base_tokens, ",", angles=True):
				words = [t for t in group if t.text not in ("public", "protected", "private", "virtual")]
				if not words:
					self.error(name_tok.line, f"empty base class in '{name}'")
				bases.append(join_tokens(words))
		if cur.peek() is None or cur.peek().text != "{":
			self.error(name_tok.line, f"{macro.text} '{name}' must be a definition with a body")
		prefix_rules = {"UCLASS": "UA", "UINTERFACE": "U", "USTRUCT": "F"}
		if name[0] not in prefix_rules[macro.text] or len(name) < 2:
			wanted = " or ".join(prefix_rules[macro.text])
			self.error(name_tok.line, f"{macro.text} '{name}' must start with {wanted}")
		if macro.text in ("UCLASS", "UINTERFACE") and not bases:
			self.error(name_tok.line, f"{macro.text} '{name}' must derive from UObject or one of its subclasses")
		kind = {"UCLASS": "class", "USTRUCT": "struct", "UINTERFACE": "interface"}[macro.text]
		cls = Class(kind, name, macro.line, specs, bases, list(namespace))
		open_brace = cur.next()
		self._parse_class_body(cls, namespace, open_brace)
		if kind == "interface":
			self.interfaces.add(name[1:])

	def _parse_class_body(self, cls, namespace, open_brace):
		saved = getattr(self, "class_pp_depth", 0)
		self.class_pp_depth = open_brace.pp_depth
		self._parse_scope(namespace, cls, open_brace.line)
		self.class_pp_depth = saved
		if cls.body_line is None:
			self.error(cls.line, f"'{cls.name}' has no GENERATED_BODY()")
		self.model.classes.append(cls)

	def _try_native_interface(self, namespace):
		"""class IFoo { GENERATED_BODY() ... } after UINTERFACE UFoo."""
		cur = self.cur
		name_tok = cur.peek(1)
		offset = 1
		if name_tok and name_tok.text.endswith("_API"):
			offset = 2
			name_tok = cur.peek(2)
		if name_tok is None or name_tok.kind != "ident" or not name_tok.text.startswith("I") or name_tok.text[1:] not in self.interfaces:
			return False
		# Find the opening brace of the definition; a forward declaration ends with ';'.
		look = offset + 1
		while cur.peek(look) is not None and cur.peek(look).text not in ("{", ";"):
			look += 1
		if cur.peek(look) is None or cur.peek(look).text == ";":
			return False
		bases_tokens = [cur.peek(i) for i in range(offset + 1, look)]
		bases = []
		if bases_tokens and bases_tokens[0].text == ":":
			for group in _split_top(bases_tokens[1:], ",", angles=True):
				words = [t for t in group if t.text not in ("public", "protected", "private", "virtual")]
				if words:
					bases.append(join_tokens(words))
		for _ in range(look):
			cur.next()
		open_brace = cur.next()
		cls = Class("native_interface", name_tok.text, name_tok.line, Specifiers(), bases, list(namespace))
		self._parse_class_body(cls, namespace, open_brace)
		return True

	def _parse_enum(self, macro, specs, namespace):
		cur = self.cur
		kw = cur.next()
		outer_name = None
		if kw.text == "namespace":
			# The older form: namespace ETextCommit { enum Type : int { ... }; }
			outer = cur.next()
			if outer.kind != "ident":
				self.error(outer.line, "expected the enum's namespace name")
			cur.expect("{", f"after namespace {outer.text}")
			kw = cur.next()
			if kw.text != "enum" or (cur.peek() and cur.peek().text in ("class", "struct")):
				self.error(kw.line, f"namespace {outer.text} of a UENUM must hold one plain enum")
			outer_name = outer.text
		if kw.text != "enum":
			self.error(kw.line, f"UENUM must be followed by an enum declaration, found '{kw.text}'")
		scoped = False
		if cur.peek() and cur.peek().text in ("class", "struct"):
			cur.next()
			scoped = True
		name_tok = cur.next()
		if name_tok.kind != "ident":
			self.error(name_tok.line, "expected the enum's name")
		underlying = None
		if cur.peek() and cur.peek().text == ":":
			cur.next()
			under = []
			while cur.peek() and cur.peek().text not in ("{", ";"):
				under.append(cur.next())
			underlying = join_tokens(under)
			if underlying not in ("uint8", "int8", "uint16", "int16", "uint32", "int32", "uint64", "int64", "int"):
				self.error(name_tok.line, f"enum '{name_tok.text}' has underlying type '{underlying}' which reflection cannot describe")
		if cur.peek() is None or cur.peek().text != "{":
			self.error(name_tok.line, f"UENUM '{name_tok.text}' must be a definition with a body")
		cur.next()
		body = []
		depth = 1
		while True:
			t = cur.next()
			if t.text in ("(", "{", "["):
				depth += 1
			elif t.text in (")", "}", "]"):
				depth -= 1
				if depth == 0:
					break
			body.append(t)
		values = []
		for group in _split_top(body, ","):
			if not group:
				continue
			if group[0].kind != "ident":
				self.error(group[0].line, f"expected an enumerator name in '{name_tok.text}', found '{group[0].text}'")
			meta = {}
			rest = group[1:]
			if "UMETA" in [t.text for t in rest]:
				idx = [t.text for t in rest].index("UMETA")
				um = rest[idx + 1:]
				if not um or um[0].text != "(" or um[-1].text != ")":
					self.error(rest[idx].line, "malformed UMETA(...)")
				meta = parse_meta(self.path, um[1:-1])
				rest = rest[:idx]
			value = None
			if rest:
				if rest[0].text != "=" or len(rest) < 2:
					self.error(rest[0].line, f"cannot read enumerator '{group[0].text}' near '{rest[0].text}'")
				value = join_expression(rest[1:])
			values.append(EnumValue(group[0].text, value, meta, group[0].line))
		if not values:
			self.error(name_tok.line, f"UENUM '{name_tok.text}' has no enumerators")
		if cur.peek() and cur.peek().text == ";":
			cur.next()
		if outer_name:
			cur.expect("}", f"closing namespace {outer_name} (one enum per UENUM namespace)")
			if underlying is None:
				self.error(name_tok.line, f"UENUM '{outer_name}::{name_tok.text}' must name its underlying type")
			self.model.enums.append(Enum(outer_name, macro.line, specs, False, underlying, values, list(namespace), name_tok.text))
			return
		self.model.enums.append(Enum(name_tok.text, macro.line, specs, scoped, underlying, values, list(namespace)))

	def _collect_declaration(self, start_line, what):
		"""Tokens up to the terminating ';' or the body '{...}' at the top level."""
		cur = self.cur
		tokens = []
		depth = 0
		while True:
			t = cur.peek()
			if t is None:
				self.error(start_line, f"unterminated {what}")
			if t.text in ("(", "["):
				depth += 1
			elif t.text in (")", "]"):
				depth -= 1
			elif t.text == "{" and depth == 0:
				return tokens, "body"
			elif t.text == "}" and depth == 0:
				self.error(tokens[-1].line if tokens else t.line, f"unterminated {what}: missing ';'")
			elif t.text == ";" and depth == 0:
				cur.next()
				return tokens, ";"
			if t.text in TYPE_MACROS or t.text in MEMBER_MACROS:
				self.error(t.line, f"unterminated {what}: missing ';' before {t.text}")
			tokens.append(cur.next())

	def _skip_braces(self):
		cur = self.cur
		cur.expect("{")
		depth = 1
		while depth:
			t = cur.next()
			if t.text == "{":
				depth += 1
			elif t.text == "}":
				depth -= 1

	def _parse_property(self, cls):
		cur = self.cur
		macro = cur.next()
		specs = self._read_specifiers("UPROPERTY")
		tokens, terminator = self._collect_declaration(macro.line, "UPROPERTY declaration")
		default = None
		if terminator == "body":
			# Brace initialiser: Type Name{...}; or Type Name = {...};
			start = cur.pos
			self._skip_braces()
			default = join_expression(cur.tokens[start:cur.pos])
			if tokens and tokens[-1].text == "=":
				tokens = tokens[:-1]
			if cur.peek() is None or cur.peek().text != ";":
				self.error(macro.line, "expected ';' after the member's brace initialiser")
			cur.next()
		if not tokens:
			self.error(macro.line, "UPROPERTY must be followed by a member declaration")
		line = tokens[0].line
		for word in ("static", "constexpr"):
			if any(t.text == word for t in tokens):
				self.error(line, f"a UPROPERTY cannot be {word}")
		tokens = [t for t in tokens if t.text not in ("mutable",)]
		# Split off '= initialiser' and ': bits' at the top level.
		depth = 0
		angle = 0
		cut = len(tokens)
		bitfield = False
		for i, t in enumerate(tokens):
			if t.text in ("(", "[", "{"):
				depth += 1
			elif t.text in (")", "]", "}"):
				depth -= 1
			elif t.text == "<" and depth == 0:
				angle += 1
			elif t.text == ">" and depth == 0 and angle:
				angle -= 1
			elif depth == 0 and angle == 0 and t.text in ("=", ":"):
				cut = i
				break
		decl = tokens[:cut]
		rest = tokens[cut:]
		if rest and rest[0].text == ":":
			bitfield = True
			bits = rest[1:]
			eq = [i for i, t in enumerate(bits) if t.text == "="]
			width = bits[:eq[0]] if eq else bits
			if len(width) != 1 or width[0].text != "1":
				self.error(line, "a reflected bit-field must be one bit wide")
			if eq:
				default = join_expression(bits[eq[0] + 1:])
		elif rest:
			default = join_expression(rest[1:])
			if not rest[1:]:
				self.error(line, "missing initialiser after '='")
		if len(_split_top(decl, ",", angles=True)) > 1:
			self.error(line, "declare one reflected member per UPROPERTY")
		if decl and decl[-1].text == "]":
			self.error(line, "fixed-size array members cannot be reflected")
		if len(decl) < 2 or decl[-1].kind != "ident":
			self.error(line, f"cannot read the member declaration '{join_tokens(tokens)}'")
		name = decl[-1].text
		type_ref = parse_type(self.path, decl[:-1], line, "member")
		if bitfield and (type_ref.name not in BITFIELD_TYPES or type_ref.args or type_ref.pointer):
			self.error(line, f"bit-field '{name}' must be a uint8, uint16, uint32 or bool")
		if any(p.name == name for p in cls.properties):
			self.error(line, f"'{name}' is declared twice in '{cls.name}'")
		cls.properties.append(Property(name, type_ref, line, specs, bitfield, default, macro.line))

	def _parse_function(self, cls):
		cur = self.cur
		macro = cur.next()
		specs = self._read_specifiers("UFUNCTION")
		tokens, terminator = self._collect_declaration(macro.line, "UFUNCTION declaration")
		if terminator == "body":
			self._skip_braces()
			if cur.peek() and cur.peek().text == ";":
				cur.next()
		if not tokens:
			self.error(macro.line, "UFUNCTION must be followed by a function declaration")
		line = tokens[0].line
		is_static = any(t.text == "static" for t in tokens[:3])
		is_virtual = any(t.text == "virtual" for t in tokens[:3])
		words = [t for t in tokens]
		while words and words[0].text in IGNORED_DECL_WORDS:
			words = words[1:]
		paren = None
		for i, t in enumerate(words):
			if t.text == "operator":
				self.error(line, "operators cannot be UFUNCTIONs")
			if t.text == "(":
				paren = i
				break
		if paren is None or paren < 1 or words[paren - 1].kind != "ident":
			self.error(line, f"cannot read the function declaration '{join_tokens(tokens)}'")
		name = words[paren - 1].text
		if name == "operator" or (paren >= 2 and words[paren - 2].text == "operator"):
			self.error(line, "operators cannot be UFUNCTIONs")
		ret_tokens = words[:paren - 1]
		depth = 0
		close = None
		for i in range(paren, len(words)):
			if words[i].text == "(":
				depth += 1
			elif words[i].text == ")":
				depth -= 1
				if depth == 0:
					close = i
					break
		if close is None:
			self.error(line, f"unclosed parameter list of '{name}'")
		tail = [t.text for t in words[close + 1:]]
		if "PURE_VIRTUAL" in tail:
			tail = tail[:tail.index("PURE_VIRTUAL")]
		is_const = "const" in tail
		for t in tail:
			if t not in ("const", "override", "final", "=", "0", "PURE_VIRTUAL", "noexcept"):
				if t in ("(", ")", ",", ";") or t.startswith("\""):
					continue
				self.error(line, f"cannot read '{t}' after the parameters of '{name}'")
		if not ret_tokens:
			self.error(line, f"function '{name}' has no return type")
		return_type = parse_type(self.path, ret_tokens, line, "return")
		params = self._parse_params(words[paren + 1:close], line, name)
		if any(f.name == name for f in cls.functions):
			self.error(line, f"UFUNCTION '{name}' is declared twice in '{cls.name}' (reflected functions cannot be overloaded)")
		cls.functions.append(Function(name, line, return_type, params, specs, is_const, is_static, is_virtual, macro.line))

	def _parse_params(self, tokens, line, owner):
		params = []
		tokens = _strip_macro(tokens, "UPARAM")
		if len(tokens) == 1 and tokens[0].text == "void":
			return params
		for group in _split_top(tokens, ",", angles=True):
			if not group:
				if tokens:
					self.error(line, f"empty parameter in '{owner}'")
				continue
			default = None
			eq = [i for i, t in enumerate(group) if t.text == "="]
			if eq:
				default = join_tokens(group[eq[0] + 1:])
				group = group[:eq[0]]
			if len(group) < 2 or group[-1].kind != "ident" or group[-1].text in ("const",) or group[-1].text in BUILTIN_TYPES and len(group) == 1:
				self.error(group[0].line if group else line, f"every parameter of '{owner}' needs a type and a name")
			ptype = parse_type(self.path, group[:-1], group[0].line, "param")
			if ptype.name in BUILTIN_TYPES and group[-1].text in BUILTIN_TYPES:
				self.error(group[0].line, f"every parameter of '{owner}' needs a type and a name")
			params.append(Param(group[-1].text, ptype, default))
		return params

	def _parse_delegate(self, specs, cls):
		cur = self.cur
		macro = cur.next()
		m = DELEGATE_RE.match(macro.text)
		multicast = bool(m.group(1))
		sparse = bool(m.group(2))
		has_ret = bool(m.group(3))
		count = PARAM_COUNTS[m.group(4)]
		if sparse and (not multicast or has_ret):
			self.error(macro.line, f"{macro.text} is not a delegate declaration")
		_, inner = cur.read_parenthesised(f"after {macro.text}")
		if cur.peek() and cur.peek().text == ";":
			cur.next()
		args = _split_top(inner, ",", angles=True)
		# Sparse delegates also name their owning class and member: (Type, OwningClass, Member, params...).
		expected = 1 + 2 * count + (1 if has_ret else 0) + (2 if sparse else 0)
		if len(args) != expected or any(not a for a in args):
			self.error(macro.line, f"{macro.text} takes {expected} arguments, found {len([a for a in args if a])}")
		if multicast and has_ret:
			self.error(macro.line, "a multicast delegate cannot return a value")
		return_type = None
		if has_ret:
			return_type = parse_type(self.path, args[0], macro.line, "return")
			args = args[1:]
		name_tokens = args[0]
		if len(name_tokens) != 1 or name_tokens[0].kind != "ident":
			self.error(macro.line, f"expected the delegate's type name in {macro.text}")
		if sparse:
			for extra in args[1:3]:
				if len(extra) != 1 or extra[0].kind != "ident":
					self.error(macro.line, f"{macro.text} names its owning class and member after the type")
			args = [args[0]] + args[3:]
		name = name_tokens[0].text
		if not name.startswith("F"):
			self.error(macro.line, f"delegate type '{name}' must start with F")
		params = []
		for i in range(count):
			ptype = parse_type(self.path, args[1 + 2 * i], macro.line, "param")
			pname = args[2 + 2 * i]
			if len(pname) != 1 or pname[0].kind != "ident":
				self.error(macro.line, f"parameter {i + 1} of '{name}' needs a name")
			params.append(Param(pname[0].text, ptype))
		return Delegate(name, macro.line, multicast, params, return_type, specs, cls.name if cls else None)

	def _check_model(self):
		model = self.model
		if model.is_reflected and model.generated_include_line is None:
			import os
			base = os.path.splitext(os.path.basename(self.path))[0]
			first = (model.classes or model.enums or model.delegates)[0]
			self.error(first.line, f"reflected header must include \"{base}.generated.h\" as its last include")
		names = {}
		for cls in model.classes:
			if cls.name in names:
				self.error(cls.line, f"'{cls.name}' is declared twice")
			names[cls.name] = cls
			if model.generated_include_line is not None and cls.line < model.generated_include_line:
				self.error(cls.line, f"'{cls.name}' is declared before the .generated.h include")
		for cls in model.classes:
			if cls.kind == "interface" and ("I" + cls.name[1:]) not in names:
				self.error(cls.line, f"UINTERFACE '{cls.name}' needs its native class 'I{cls.name[1:]}' in the same header")
			for func in cls.functions:
				native_event = func.specifiers.has("BlueprintNativeEvent") or func.specifiers.has("BlueprintImplementableEvent")
				if native_event and func.is_static:
					self.error(func.line, f"event '{func.name}' cannot be static")
				if cls.kind == "struct":
					self.error(func.line, "a USTRUCT cannot have UFUNCTIONs")
		for enum in model.enums:
			if enum.name in names:
				self.error(enum.line, f"'{enum.name}' is declared twice")
			names[enum.name] = enum
			seen = set()
			for value in enum.values:
				if value.name in seen:
					self.error(value.line, f"enumerator '{value.name}' is declared twice in '{enum.name}'")
				seen.add(value.name)


def parse_header(path, text):
	return HeaderParser(path, text).parse()
