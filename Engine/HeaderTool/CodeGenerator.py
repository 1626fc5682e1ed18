"""Writes Name.generated.h and Name.gen.inl for one parsed header.

The generated code stays small: the class boilerplate in the header, and in the module's one
generated source the calls that hand members, functions and enumerators to the object model,
which deduces every property kind from the C++ type.
"""

import os
import re

from HeaderParser import HeaderToolError, join_type

CLASS_SPECIFIERS = {
	"abstract": "CLASS_Abstract", "config": "CLASS_Config", "defaultconfig": "CLASS_DefaultConfig",
	"globaluserconfig": "CLASS_GlobalUserConfig", "projectuserconfig": "CLASS_ProjectUserConfig",
	"transient": "CLASS_Transient", "nontransient": None, "blueprintable": None, "notblueprintable": None,
	"blueprinttype": None, "notblueprinttype": None, "minimalapi": "CLASS_MinimalAPI", "editinlinenew": "CLASS_EditInlineNew",
	"noteditinlinenew": None, "classgroup": None, "hidecategories": None, "showcategories": None,
	"autoexpandcategories": None, "autocollapsecategories": None, "collapsecategories": None,
	"dontcollapsecategories": None, "hidedropdown": None, "placeable": None, "notplaceable": "CLASS_NotPlaceable",
	"deprecated": "CLASS_Deprecated", "const": "CLASS_Const", "within": None, "perobjectconfig": "CLASS_PerObjectConfig",
	"configdonotcheckdefaults": None, "hidefunctions": None, "customconstructor": None, "intrinsic": None,
	"dependson": None, "prioritizecategories": None, "conversionroot": None, "advancedclassdisplay": None,
	"defaulttoinstanced": "CLASS_DefaultToInstanced", "collapsablecategories": None, "optional": None,
}
STRUCT_SPECIFIERS = {"blueprinttype", "atomic", "immutable", "noexport", "hasnativebreak", "hasnativemake"}
ENUM_SPECIFIERS = {"blueprinttype", "flags"}
INTERFACE_SPECIFIERS = {"minimalapi", "blueprintable", "notblueprintable", "blueprinttype", "meta", "conversionroot", "cannotimplementinterfaceinblueprint"}
PROPERTY_SPECIFIERS = {
	"editanywhere": "CPF_Edit", "editdefaultsonly": "CPF_Edit | CPF_DisableEditOnInstance",
	"editinstanceonly": "CPF_Edit | CPF_DisableEditOnTemplate", "visibleanywhere": "CPF_Edit | CPF_EditConst",
	"visibledefaultsonly": "CPF_Edit | CPF_EditConst | CPF_DisableEditOnInstance",
	"visibleinstanceonly": "CPF_Edit | CPF_EditConst | CPF_DisableEditOnTemplate",
	"blueprintreadwrite": "CPF_BlueprintVisible", "blueprintreadonly": "CPF_BlueprintVisible | CPF_BlueprintReadOnly",
	"config": "CPF_Config", "globalconfig": "CPF_Config | CPF_GlobalConfig", "savegame": "CPF_SaveGame",
	"transient": "CPF_Transient", "duplicatetransient": "CPF_DuplicateTransient", "nontransactional": "CPF_NonTransactional",
	"instanced": "CPF_InstancedReference | CPF_ExportObject", "export": "CPF_ExportObject",
	"blueprintassignable": "CPF_BlueprintAssignable", "blueprintcallable": "CPF_BlueprintCallable",
	"blueprintauthorityonly": "CPF_BlueprintAuthorityOnly", "advanceddisplay": "CPF_AdvancedDisplay",
	"simpledisplay": "CPF_SimpleDisplay", "noclear": "CPF_NoClear", "edifixedsize": "CPF_EditFixedSize",
	"editfixedsize": "CPF_EditFixedSize", "interp": "CPF_Edit | CPF_BlueprintVisible | CPF_Interp", "category": None,
	"replicated": "CPF_Net", "replicatedusing": "CPF_Net | CPF_RepNotify", "notreplicated": None, "textexporttransient": None,
	"nonpieduplicatetransient": None,
	"skipserialization": "CPF_SkipSerialization", "assetregistrysearchable": "CPF_AssetRegistrySearchable",
	"blueprintsetter": None, "blueprintgetter": None, "setter": None, "getter": None, "fieldnotify": None,
}
FUNCTION_SPECIFIERS = {
	"blueprintcallable": "FUNC_BlueprintCallable", "blueprintpure": "FUNC_BlueprintCallable | FUNC_BlueprintPure",
	"blueprintnativeevent": "FUNC_Event | FUNC_BlueprintEvent", "blueprintimplementableevent": "FUNC_Event | FUNC_BlueprintEvent",
	"exec": "FUNC_Exec", "blueprintauthorityonly": "FUNC_BlueprintAuthorityOnly", "blueprintcosmetic": "FUNC_BlueprintCosmetic",
	"callineditor": None, "category": None, "server": "FUNC_Net", "client": "FUNC_Net", "netmulticast": "FUNC_Net",
	"reliable": None, "unreliable": None, "withvalidation": None, "sealedevent": None, "blueprintinternaluseonly": None,
	"customthunk": None, "blueprintguarded": None, "meta": None,
}
ENUM_UNDERLYING = {"uint8", "int8", "uint16", "int16", "uint32", "int32", "uint64", "int64", "int"}


def file_id(module, relative_path):
	stem = re.sub(r"[^A-Za-z0-9]", "_", relative_path)
	return f"FID_{module}_{stem}"


def _cpp_string(value):
	text = str(value)
	text = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
	return f'TEXT("{text}")'


def _meta(meta):
	if not meta:
		return "{}"
	items = ", ".join(f"{{ {_cpp_string(k)}, {_cpp_string(v if not isinstance(v, list) else ','.join(map(str, v)))} }}" for k, v in meta.items())
	return "{ " + items + " }"


def _flags(specs, table, what, path, line, base=None):
	flags = [] if base is None else list(base)
	for key in specs.items:
		lowered = key.lower()
		if lowered not in table:
			raise HeaderToolError(path, line, f"unknown {what} specifier '{key}'")
		value = table[lowered]
		# BlueprintPure=false and the like switch the specifier off.
		if isinstance(specs.items[key], str) and specs.items[key].lower() == "false":
			continue
		if value:
			for flag in value.split(" | "):
				if flag not in flags:
					flags.append(flag)
	return flags


def _join_flags(flags, empty):
	return " | ".join(flags) if flags else empty


def _params_decl(params):
	return ", ".join(f"{join_type(p.type)} {p.name}" for p in params)


def _params_names(params):
	return ", ".join(p.name for p in params)


def _default_return(ret):
	if ret.name == "void" and ret.pointer == 0:
		return "return;"
	return "return {};"


def _is_void(ret):
	return ret.name == "void" and ret.pointer == 0


def _qualified(namespace, name):
	return "::".join(namespace + [name])


class Generator:
	def __init__(self, model, module, relative_path, header_include):
		self.model = model
		self.module = module
		self.relative_path = relative_path
		self.header_include = header_include
		self.fid = file_id(module, relative_path)
		self.package = f"/Script/{module}"
		self.base = os.path.splitext(os.path.basename(relative_path))[0]
		self._validate()

	def error(self, line, message):
		raise HeaderToolError(self.model.path, line, message)

	def _validate(self):
		path = self.model.path
		for cls in self.model.classes:
			if cls.kind == "class":
				_flags(cls.specifiers, CLASS_SPECIFIERS, "UCLASS", path, cls.line)
			elif cls.kind == "interface":
				for key in cls.specifiers.items:
					if key.lower() not in INTERFACE_SPECIFIERS:
						self.error(cls.line, f"unknown UINTERFACE specifier '{key}'")
			elif cls.kind == "struct":
				for key in cls.specifiers.items:
					if key.lower() not in STRUCT_SPECIFIERS:
						self.error(cls.line, f"unknown USTRUCT specifier '{key}'")
			for prop in cls.properties:
				_flags(prop.specifiers, PROPERTY_SPECIFIERS, "UPROPERTY", path, prop.specifier_line or prop.line)
				if cls.kind == "native_interface":
					self.error(prop.line, "an interface cannot have UPROPERTY members")
			for func in cls.functions:
				_flags(func.specifiers, FUNCTION_SPECIFIERS, "UFUNCTION", path, func.specifier_line or func.line)
				if func.specifiers.has("BlueprintNativeEvent") and func.specifiers.has("BlueprintImplementableEvent"):
					self.error(func.specifier_line or func.line, f"'{func.name}' cannot be both BlueprintNativeEvent and BlueprintImplementableEvent")
		for enum in self.model.enums:
			for key in enum.specifiers.items:
				if key.lower() not in ENUM_SPECIFIERS:
					self.error(enum.line, f"unknown UENUM specifier '{key}'")
			if not enum.is_scoped and enum.underlying is None:
				self.error(enum.line, f"UENUM '{enum.name}' must be an 'enum class' or name its underlying type")

	# --- the generated header ---

	def generated_header(self):
		out = [
			f"// Generated by the header tool from {self.relative_path}. Do not edit.",
			"#pragma once",
			"",
			'#include "UObject/ObjectMacros.h"',
			"",
			"#undef CURRENT_FILE_ID",
			f"#define CURRENT_FILE_ID {self.fid}",
			"",
		]
		for enum in self.model.enums:
			out += self._enum_forward(enum)
		for cls in self.model.classes:
			out += self._body_macro(cls)
		return "\n".join(out) + "\n"

	def _enum_forward(self, enum):
		underlying = f" : {enum.underlying}" if enum.underlying else ""
		keyword = "enum class" if enum.is_scoped else "enum"
		lines = []
		if enum.inner_name:
			decl = f"namespace {enum.name} {{ enum {enum.inner_name}{underlying}; }}"
		else:
			decl = f"{keyword} {enum.name}{underlying};"
		if enum.namespace:
			lines.append("namespace " + "::".join(enum.namespace) + " { " + decl + " }")
		else:
			lines.append(decl)
		qualified = _qualified(enum.namespace, enum.cpp_type)
		lines.append(f"template<> UEnum* StaticEnum<{qualified}>();")
		lines.append(f"template<> struct TIsReflectedEnum<{qualified}> : std::true_type {{}};")
		lines.append("")
		return lines

	def _body_macro(self, cls):
		body = []
		if cls.kind in ("class", "interface"):
			super_name = cls.bases[0]
			body += [
				"public:",
				f"\tusing Super = {super_name};",
				f"\tusing ThisClass = {cls.name};",
				"\tstatic UClass* StaticClass();",
				f"\tfriend struct Z_Construct_UClass_{cls.name}_Statics;",
			]
			if cls.kind == "class" and len(cls.bases) > 1:
				body.append(f"\tvirtual UObject* _getUObject() const {{ return const_cast<{cls.name}*>(this); }}")
			for func in cls.functions:
				if func.specifiers.has("BlueprintNativeEvent") and (func.name + "_Implementation") not in cls.member_names:
					const = " const" if func.is_const else ""
					body.append(f"\tvirtual {join_type(func.return_type)} {func.name}_Implementation({_params_decl(func.params)}){const};")
			if cls.body_macro in ("GENERATED_UCLASS_BODY", "GENERATED_UINTERFACE_BODY"):
				# The older macro declares the initializer constructor and leaves the body public.
				body.append(f"\t{cls.name}(const FObjectInitializer& ObjectInitializer);")
			else:
				body.append("private:")
		elif cls.kind == "native_interface":
			body += [
				"public:",
				f"\tusing UClassType = U{cls.name[1:]};",
				f"\tusing ThisClass = {cls.name};",
				"\tvirtual UObject* _getUObject() const { return nullptr; }",
			]
			for func in cls.functions:
				if not self._is_event(func):
					continue
				const = " const" if func.is_const else ""
				ret = join_type(func.return_type)
				if (func.name + "_Implementation") not in cls.member_names:
					body.append(f"\tvirtual {ret} {func.name}_Implementation({_params_decl(func.params)}){const} {{ {_default_return(func.return_type)} }}")
				extra = (", " + _params_decl(func.params)) if func.params else ""
				body.append(f"\tstatic {ret} Execute_{func.name}({'const ' if func.is_const else ''}UObject* Object{extra});")
			body += [
				"protected:",
				f"\tvirtual ~{cls.name}() = default;",
				"public:",
			]
		else:
			body += [
				f"\tfriend struct Z_Construct_UScriptStruct_{cls.name}_Statics;",
				"\tstatic UScriptStruct* StaticStruct();",
			]
			if cls.bases:
				body.append(f"\tusing Super = {cls.bases[0]};")
		lines = [f"// {cls.name}", f"#define {self.fid}_{cls.body_line}_GENERATED_BODY \\"]
		lines += [line + " \\" for line in body[:-1]]
		lines.append(body[-1])
		lines.append("")
		return lines

	@staticmethod
	def _is_event(func):
		return func.specifiers.has("BlueprintNativeEvent") or func.specifiers.has("BlueprintImplementableEvent")

	# --- the module source part ---

	def generated_source(self):
		out = [
			f"// Generated by the header tool from {self.relative_path}. Do not edit.",
			f'#include "{self.header_include}"',
			"",
		]
		for enum in self.model.enums:
			out += self._enum_source(enum)
		for cls in self.model.classes:
			out += self._namespace_open(cls.namespace)
			if cls.kind in ("class", "interface"):
				out += self._class_source(cls)
			elif cls.kind == "struct":
				out += self._struct_source(cls)
			else:
				out += self._native_interface_source(cls)
			out += self._namespace_close(cls.namespace)
		for delegate in self.model.delegates:
			out += self._delegate_source(delegate, None)
		return "\n".join(out) + "\n"

	@staticmethod
	def _namespace_open(namespace):
		return ["namespace " + "::".join(namespace) + " {"] if namespace else []

	@staticmethod
	def _namespace_close(namespace):
		return ["}", ""] if namespace else []

	def _property_lines(self, owner, cls):
		lines = []
		for prop in cls.properties:
			flags = _flags(prop.specifiers, PROPERTY_SPECIFIERS, "UPROPERTY", self.model.path, prop.line)
			meta = dict(prop.specifiers.meta)
			category = prop.specifiers.get("Category")
			if category is not None:
				meta = {"Category": category, **meta}
			flag_text = _join_flags(flags, "CPF_None")
			if prop.bitfield:
				lines.append(
					f"\t\tAddBitfieldProperty(Owner, {_cpp_string(prop.name)}, "
					f"[](const void* Container) -> bool {{ return static_cast<const {owner}*>(Container)->{prop.name}; }}, "
					f"[](void* Container, bool bValue) {{ static_cast<{owner}*>(Container)->{prop.name} = bValue; }}, "
					f"{flag_text}, {_meta(meta)});")
			else:
				lines.append(f"\t\tAddProperty(Owner, &{owner}::{prop.name}, {_cpp_string(prop.name)}, {flag_text}, {_meta(meta)});")
		return lines

	def _function_lines(self, cls):
		lines = []
		for func in cls.functions:
			flags = ["FUNC_Native"] + _flags(func.specifiers, FUNCTION_SPECIFIERS, "UFUNCTION", self.model.path, func.line)
			if func.is_static:
				flags.append("FUNC_Static")
			if func.is_const:
				flags.append("FUNC_Const")
			meta = dict(func.specifiers.meta)
			names = ", ".join(_cpp_string(p.name) for p in func.params)
			lines.append(
				f"\t\tAddFunction<&{cls.name}::{func.name}>(Owner, {_cpp_string(func.name)}, {' | '.join(flags)}, "
				f"{{ {names} }}, {_meta(meta)});")
		return lines

	def _class_source(self, cls):
		statics = f"Z_Construct_UClass_{cls.name}_Statics"
		class_flags = _flags(cls.specifiers, CLASS_SPECIFIERS, "UCLASS", self.model.path, cls.line) if cls.kind == "class" else ["CLASS_Interface", "CLASS_Abstract"]
		class_flags = ["CLASS_Native"] + class_flags
		config = cls.specifiers.get("Config")
		if config is True:
			self.error(cls.line, "Config needs a file name, as in Config=Game")
		meta = dict(cls.specifiers.meta)
		lines = [
			f"struct {statics}",
			"{",
			"\t// A member template, so the constructor test runs with the access of this friend.",
			"\ttemplate<class T>",
			"\tstatic UObject* ConstructAs(const FObjectInitializer& Initializer)",
			"\t{",
			"\t\tif constexpr (std::is_abstract_v<T>)",
			"\t\t{",
			"\t\t\treturn nullptr;",
			"\t\t}",
			"\t\telse if constexpr (requires { new T(Initializer); })",
			"\t\t{",
			"\t\t\treturn new T(Initializer);",
			"\t\t}",
			"\t\telse",
			"\t\t{",
			"\t\t\treturn new T();",
			"\t\t}",
			"\t}",
			"",
			"\tstatic UObject* Construct(const FObjectInitializer& Initializer)",
			"\t{",
			f"\t\treturn ConstructAs<{cls.name}>(Initializer);",
			"\t}",
			"",
			"\tstatic void Fields(UClass* Owner)",
			"\t{",
			"\t\tusing namespace UECodeGen_Private;",
		]
		lines += self._property_lines(cls.name, cls)
		lines += self._function_lines(cls)
		for base in cls.bases[1:]:
			lines.append(f"\t\tAddInterface<{cls.name}, {base}>(Owner);")
		lines += [
			"\t}",
			"};",
			"",
			f"UClass* {cls.name}::StaticClass()",
			"{",
			f"\tstatic UClass* const Class = UECodeGen_Private::ConstructClass<{cls.name}>({{ {_cpp_string(self.package)}, "
			f"{_cpp_string(cls.name[1:])}, &{cls.bases[0]}::StaticClass, {' | '.join(class_flags)}, "
			f"{_cpp_string(config) if config else 'nullptr'}, &{statics}::Construct, &{statics}::Fields, {_meta(meta)} }});",
			"\treturn Class;",
			"}",
			"",
			f"static const UECodeGen_Private::TRegisterCompiledInType<&{cls.name}::StaticClass> Z_Register_{cls.name};",
			"",
		]
		lines += self._event_definitions(cls)
		for delegate in cls.delegates:
			lines += self._delegate_source(delegate, cls.name)
		return lines

	def _event_definitions(self, cls):
		lines = []
		for func in cls.functions:
			if not self._is_event(func):
				continue
			const = " const" if func.is_const else ""
			ret = join_type(func.return_type)
			lines.append(f"{ret} {cls.name}::{func.name}({_params_decl(func.params)}){const}")
			lines.append("{")
			if func.specifiers.has("BlueprintNativeEvent"):
				call = f"{func.name}_Implementation({_params_names(func.params)});"
				lines.append("\t" + (call if _is_void(func.return_type) else "return " + call))
			else:
				# No script layer implements these: the event is a hook that does nothing.
				for p in func.params:
					lines.append(f"\t(void){p.name};")
				lines.append("\t" + _default_return(func.return_type))
			lines.append("}")
			lines.append("")
		return lines

	def _native_interface_source(self, cls):
		lines = []
		for func in cls.functions:
			if not self._is_event(func):
				continue
			const = " const" if func.is_const else ""
			ret = join_type(func.return_type)
			names = _params_names(func.params)
			lines += [
				f"{ret} {cls.name}::{func.name}({_params_decl(func.params)}){const}",
				"{",
				f"\t{'' if _is_void(func.return_type) else 'return '}{func.name}_Implementation({names});",
				"}",
				"",
			]
			extra = (", " + _params_decl(func.params)) if func.params else ""
			cv = "const " if func.is_const else ""
			lines += [
				f"{ret} {cls.name}::Execute_{func.name}({cv}UObject* Object{extra})",
				"{",
				f"\t{cv}{cls.name}* Interface = UECodeGen_Private::GetNativeInterface<{cv}{cls.name}>(Object, {_cpp_string(func.name)});",
				"\tif (!Interface)",
				"\t{",
				"\t\t" + _default_return(func.return_type),
				"\t}",
				f"\t{'' if _is_void(func.return_type) else 'return '}Interface->{func.name}_Implementation({names});",
				"}",
				"",
			]
		for delegate in cls.delegates:
			lines += self._delegate_source(delegate, cls.name)
		return lines

	def _struct_source(self, cls):
		statics = f"Z_Construct_UScriptStruct_{cls.name}_Statics"
		meta = dict(cls.specifiers.meta)
		flags = ["STRUCT_Native"]
		if cls.specifiers.has("Atomic"):
			flags.append("STRUCT_Atomic")
		if cls.specifiers.has("Immutable"):
			flags.append("STRUCT_Immutable")
		super_struct = f"&UECodeGen_Private::SuperStructOf<{cls.bases[0]}>" if cls.bases else "nullptr"
		lines = [
			f"struct {statics}",
			"{",
			f"\tstatic void Fields(UScriptStruct* Owner)",
			"\t{",
			"\t\tusing namespace UECodeGen_Private;",
		]
		lines += self._property_lines(cls.name, cls)
		lines += [
			"\t}",
			"};",
			"",
			f"UScriptStruct* {cls.name}::StaticStruct()",
			"{",
			f"\tstatic UScriptStruct* const Struct = UECodeGen_Private::ConstructScriptStruct<{cls.name}>({{ {_cpp_string(self.package)}, "
			f"{_cpp_string(cls.name[1:])}, {super_struct}, {' | '.join(flags)}, &{statics}::Fields, {_meta(meta)} }});",
			"\treturn Struct;",
			"}",
			"",
			f"static const UECodeGen_Private::TRegisterCompiledInType<&{cls.name}::StaticStruct> Z_Register_{cls.name};",
			"",
		]
		return lines

	def _enum_source(self, enum):
		qualified = _qualified(enum.namespace, enum.cpp_type)
		entries = []
		for value in enum.values:
			qualified_names = enum.is_scoped or enum.inner_name
			name = f"{enum.name}::{value.name}" if qualified_names else value.name
			if enum.is_scoped:
				cpp_value = f"{qualified}::{value.name}"
			elif enum.inner_name:
				cpp_value = _qualified(enum.namespace + [enum.name], value.name)
			else:
				cpp_value = _qualified(enum.namespace, value.name)
			entries.append(f"\t\t{{ {_cpp_string(name)}, static_cast<int64>({cpp_value}), {_meta(value.meta)} }},")
		flags = "true" if enum.specifiers.has("Flags") or "Bitflags" in enum.specifiers.meta else "false"
		return [
			f"template<> UEnum* StaticEnum<{qualified}>()",
			"{",
			f"\tstatic UEnum* const Enum = UECodeGen_Private::ConstructEnum({{ {_cpp_string(self.package)}, {_cpp_string(enum.name)}, "
			f"{'true' if (enum.is_scoped or enum.inner_name) else 'false'}, {flags}, {_cpp_string(enum.underlying or 'int32')}, {_meta(enum.specifiers.meta)}, {{",
			*entries,
			"\t} });",
			"\treturn Enum;",
			"}",
			"",
			f"static const UECodeGen_Private::TRegisterCompiledInType<&StaticEnum<{qualified}>> Z_Register_{enum.name};",
			"",
		]

	def _delegate_source(self, delegate, owner):
		qualified = f"{owner}::{delegate.name}" if owner else delegate.name
		ret = join_type(delegate.return_type) if delegate.return_type else "void"
		types = ", ".join(join_type(p.type) for p in delegate.params)
		names = ", ".join(_cpp_string(p.name) for p in delegate.params)
		signature_name = delegate.name[1:] + "__DelegateSignature"
		tag = f"{owner + '_' if owner else ''}{delegate.name}"
		return [
			f"static_assert(UECodeGen_Private::IsDelegateSignature<{qualified}, {ret}({types})>, "
			f"\"{delegate.name} does not match its declaration\");",
			f"static const UECodeGen_Private::FRegisterDelegateSignature Z_Register_{tag}({_cpp_string(self.package)}, "
			f"{_cpp_string(signature_name)}, &UECodeGen_Private::MakeDelegateSignature<{qualified}>, {{ {names} }});",
			"",
		]


def generate(model, module, relative_path, header_include):
	generator = Generator(model, module, relative_path, header_include)
	return generator.generated_header(), generator.generated_source()
