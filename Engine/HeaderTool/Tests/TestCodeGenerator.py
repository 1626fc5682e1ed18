"""What the header tool writes for a parsed header."""

import io
import os
import sys
import tempfile
import textwrap
import unittest
from contextlib import redirect_stderr

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import HeaderTool  # noqa: E402
from CodeGenerator import generate, file_id  # noqa: E402
from HeaderParser import HeaderToolError, parse_header  # noqa: E402

HEADER = textwrap.dedent('''\
	#pragma once
	#include "CoreMinimal.h"
	#include "UObject/Object.h"
	#include "Walls.generated.h"

	UENUM(BlueprintType)
	enum class EWallKind : uint8
	{
		Straight UMETA(DisplayName = "Straight wall"),
		Arched = 3,
	};

	DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnWallChanged, UObject*, Wall, float, Height);

	USTRUCT(BlueprintType)
	struct FWallSaveData : public FActorSaveData
	{
		GENERATED_BODY()

		UPROPERTY(SaveGame, meta = (ClampMin = "0"))
		float Height = 250.f;

		UPROPERTY()
		uint8 bArched : 1;
	};

	UINTERFACE(MinimalAPI)
	class USelectable : public UInterface
	{
		GENERATED_BODY()
	};

	class ISelectable
	{
		GENERATED_BODY()
	public:
		UFUNCTION(BlueprintNativeEvent)
		bool Select(int32 Times) const;
	};

	UCLASS(Config = Game, Abstract)
	class UWall : public UObject, public ISelectable
	{
		GENERATED_BODY()
	public:
		UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wall")
		TObjectPtr<UObject> Owner;

		UPROPERTY(BlueprintAssignable)
		FOnWallChanged OnChanged;

		UFUNCTION(BlueprintCallable, BlueprintPure = false)
		static UWall* Make(UObject* Outer);

		UFUNCTION(BlueprintImplementableEvent)
		void OnBuilt(const FString& Name);

		UFUNCTION(BlueprintNativeEvent)
		int32 CountOpenings();
	};
''')


def line_of(text, needle):
	return next(index + 1 for index, line in enumerate(text.split("\n")) if needle in line)


class GeneratedCode(unittest.TestCase):
	@classmethod
	def setUpClass(cls):
		model = parse_header("/src/Halvorin/Public/Walls/Walls.h", HEADER)
		cls.header, cls.source = generate(model, "Halvorin", "Public/Walls/Walls.h", "/src/Halvorin/Public/Walls/Walls.h")

	def test_file_id_and_body_macros_are_keyed_by_file_and_line(self):
		fid = file_id("Halvorin", "Public/Walls/Walls.h")
		self.assertEqual(fid, "FID_Halvorin_Public_Walls_Walls_h")
		self.assertIn(f"#define CURRENT_FILE_ID {fid}", self.header)
		lines = [index + 1 for index, line in enumerate(HEADER.split("\n")) if "GENERATED_BODY()" in line]
		self.assertEqual(len(lines), 4)
		for line in lines:
			self.assertIn(f"#define {fid}_{line}_GENERATED_BODY \\", self.header)

	def test_class_body_has_its_boilerplate(self):
		self.assertIn("using Super = UObject;", self.header)
		self.assertIn("using ThisClass = UWall;", self.header)
		self.assertIn("static UClass* StaticClass();", self.header)
		self.assertIn("friend struct Z_Construct_UClass_UWall_Statics;", self.header)
		self.assertIn("virtual UObject* _getUObject() const { return const_cast<UWall*>(this); }", self.header)
		self.assertIn("virtual int32 CountOpenings_Implementation();", self.header)

	def test_struct_and_interface_bodies(self):
		self.assertIn("static UScriptStruct* StaticStruct();", self.header)
		self.assertIn("using Super = FActorSaveData;", self.header)
		self.assertIn("using UClassType = USelectable;", self.header)
		self.assertIn("virtual bool Select_Implementation(int32 Times) const { return {}; }", self.header)
		self.assertIn("static bool Execute_Select(const UObject* Object, int32 Times);", self.header)
		self.assertIn("enum class EWallKind : uint8;", self.header)
		self.assertIn("template<> UEnum* StaticEnum<EWallKind>();", self.header)

	def test_source_registers_members_with_flags_and_metadata(self):
		self.assertIn('#include "/src/Halvorin/Public/Walls/Walls.h"', self.source)
		self.assertIn('AddProperty(Owner, &FWallSaveData::Height, TEXT("Height"), CPF_SaveGame, { { TEXT("ClampMin"), TEXT("0") } });', self.source)
		self.assertIn('AddBitfieldProperty(Owner, TEXT("bArched"), [](const void* Container) -> bool { return static_cast<const FWallSaveData*>(Container)->bArched; }', self.source)
		self.assertIn('AddProperty(Owner, &UWall::Owner, TEXT("Owner"), CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly, { { TEXT("Category"), TEXT("Wall") } });', self.source)
		self.assertIn('AddProperty(Owner, &UWall::OnChanged, TEXT("OnChanged"), CPF_BlueprintAssignable, {});', self.source)
		self.assertIn('AddFunction<&UWall::Make>(Owner, TEXT("Make"), FUNC_Native | FUNC_BlueprintCallable | FUNC_Static, { TEXT("Outer") }, {});', self.source)
		self.assertIn("AddInterface<UWall, ISelectable>(Owner);", self.source)
		self.assertIn('CLASS_Native | CLASS_Config | CLASS_Abstract, TEXT("Game")', self.source)
		self.assertIn("&UECodeGen_Private::SuperStructOf<FActorSaveData>", self.source)
		self.assertIn("static const UECodeGen_Private::TRegisterCompiledInType<&UWall::StaticClass> Z_Register_UWall;", self.source)

	def test_events_and_interface_calls_are_defined(self):
		self.assertIn("void UWall::OnBuilt(const FString& Name)\n{\n\t(void)Name;\n\treturn;\n}", self.source)
		self.assertIn("int32 UWall::CountOpenings()\n{\n\treturn CountOpenings_Implementation();\n}", self.source)
		self.assertIn("bool ISelectable::Execute_Select(const UObject* Object, int32 Times)", self.source)
		self.assertIn("GetNativeInterface<const ISelectable>(Object, TEXT(\"Select\"))", self.source)

	def test_enum_and_delegate_tables(self):
		self.assertIn('{ TEXT("EWallKind::Straight"), static_cast<int64>(EWallKind::Straight), { { TEXT("DisplayName"), TEXT("Straight wall") } } },', self.source)
		self.assertIn('{ TEXT("EWallKind::Arched"), static_cast<int64>(EWallKind::Arched), {} },', self.source)
		self.assertIn("IsDelegateSignature<FOnWallChanged, void(UObject*, float)>", self.source)
		self.assertIn('TEXT("OnWallChanged__DelegateSignature")', self.source)
		self.assertIn('{ TEXT("Wall"), TEXT("Height") }', self.source)


class NamespacedEnum(unittest.TestCase):
	def test_namespaced_enum_is_reflected_under_its_namespace_name(self):
		text = '#pragma once\n#include "A.generated.h"\nUENUM()\nnamespace ETextCommit\n{\n\tenum Type : int\n\t{\n\t\tDefault,\n\t\tOnEnter\n\t};\n}\n'
		header, source = generate(parse_header("A.h", text), "Module", "A.h", "/abs/A.h")
		self.assertIn("namespace ETextCommit { enum Type : int; }", header)
		self.assertIn("template<> UEnum* StaticEnum<ETextCommit::Type>();", header)
		self.assertIn("template<> struct TIsReflectedEnum<ETextCommit::Type> : std::true_type {};", header)
		self.assertIn('{ TEXT("ETextCommit::OnEnter"), static_cast<int64>(ETextCommit::OnEnter), {} },', source)
		self.assertIn('TEXT("ETextCommit"), true,', source)


class LegacyBody(unittest.TestCase):
	def test_uclass_body_declares_the_initializer_constructor(self):
		text = '#pragma once\n#include "A.generated.h"\nUCLASS()\nclass UOld : public UObject\n{\n\tGENERATED_UCLASS_BODY()\n};\n'
		header, _ = generate(parse_header("A.h", text), "Module", "A.h", "/abs/A.h")
		self.assertIn("UOld(const FObjectInitializer& ObjectInitializer);", header)
		self.assertNotIn("private:", header)


class GeneratorErrors(unittest.TestCase):
	CASES = [
		("unknown property specifier", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUPROPERTY(EditSomewhere)\n\tint32 A;\n};", "EditSomewhere", "unknown UPROPERTY specifier 'EditSomewhere'"),
		("unknown class specifier", "UCLASS(Blueprintabel)\nclass UA : public UObject\n{\n\tGENERATED_BODY()\n};", "UCLASS(", "unknown UCLASS specifier 'Blueprintabel'"),
		("unknown function specifier", "UCLASS()\nclass UA : public UObject\n{\n\tGENERATED_BODY()\n\tUFUNCTION(Callable)\n\tvoid Go();\n};", "UFUNCTION(Callable)", "unknown UFUNCTION specifier 'Callable'"),
		("unknown struct specifier", "USTRUCT(Blueprintable)\nstruct FA\n{\n\tGENERATED_BODY()\n};", "USTRUCT(", "unknown USTRUCT specifier 'Blueprintable'"),
		("unknown enum specifier", "UENUM(Weird)\nenum class EA : uint8 { A };", "UENUM(", "unknown UENUM specifier 'Weird'"),
		("both event kinds", "UCLASS()\nclass UA : public UObject\n{\n\tGENERATED_BODY()\n\tUFUNCTION(BlueprintNativeEvent, BlueprintImplementableEvent)\n\tvoid Go();\n};", "UFUNCTION(Blueprint", "cannot be both"),
		("config without file", "UCLASS(Config)\nclass UA : public UObject\n{\n\tGENERATED_BODY()\n};", "UCLASS(", "Config needs a file name"),
		("unscoped enum without base", "UENUM()\nenum EA { A };", "UENUM(", "must be an 'enum class' or name its underlying type"),
	]

	def test_errors_name_file_and_line(self):
		for what, body, needle, message in self.CASES:
			with self.subTest(what):
				text = '#pragma once\n#include "A.generated.h"\n' + body + "\n"
				with self.assertRaises(HeaderToolError) as caught:
					generate(parse_header("Module/A.h", text), "Module", "A.h", "/abs/A.h")
				self.assertIn(message, caught.exception.message)
				self.assertEqual(caught.exception.line, line_of(text, needle), what)
				self.assertTrue(str(caught.exception).startswith(f"Module/A.h:{caught.exception.line}: error: "))


class CommandLine(unittest.TestCase):
	def setUp(self):
		self.folder = tempfile.TemporaryDirectory()
		self.root = self.folder.name
		self.out = os.path.join(self.root, "Generated")

	def tearDown(self):
		self.folder.cleanup()

	def write(self, name, text):
		path = os.path.join(self.root, name)
		os.makedirs(os.path.dirname(path), exist_ok=True)
		with open(path, "w", encoding="utf-8") as out:
			out.write(text)
		return path

	def run_tool(self, *headers):
		errors = io.StringIO()
		with redirect_stderr(errors):
			code = HeaderTool.main(["--module", "Demo", "--root", self.root, "--output-dir", self.out, *headers])
		return code, errors.getvalue()

	def test_writes_both_outputs_and_rewrites_only_on_change(self):
		header = self.write("Public/Walls.h", HEADER)
		code, errors = self.run_tool(header)
		self.assertEqual((code, errors), (0, ""))
		generated = os.path.join(self.out, "Walls.generated.h")
		part = os.path.join(self.out, "Walls.gen.inl")
		with open(generated, encoding="utf-8") as text:
			self.assertIn("FID_Demo_Public_Walls_h", text.read())
		self.assertTrue(os.path.exists(part))
		stamp = os.stat(generated).st_mtime_ns
		os.utime(generated, ns=(stamp - 10_000_000_000, stamp - 10_000_000_000))
		old = os.stat(generated).st_mtime_ns
		self.write("Public/Walls.h", HEADER + "\n// a comment changes nothing generated\n")
		self.assertEqual(self.run_tool(header)[0], 0)
		self.assertEqual(os.stat(generated).st_mtime_ns, old, "unchanged output is not rewritten")
		self.write("Public/Walls.h", HEADER.replace("float Height = 250.f;", "float Height = 250.f;\n\tUPROPERTY()\n\tint32 Openings = 0;"))
		self.assertEqual(self.run_tool(header)[0], 0)
		with open(part, encoding="utf-8") as text:
			self.assertIn("Openings", text.read())

	def test_plain_headers_get_stubs(self):
		header = self.write("Public/Plain.h", "#pragma once\nstruct FPlain { int X; };\n")
		self.assertEqual(self.run_tool(header)[0], 0)
		with open(os.path.join(self.out, "Plain.generated.h"), encoding="utf-8") as text:
			self.assertIn("#pragma once", text.read())

	def test_a_bad_header_fails_with_file_and_line(self):
		header = self.write("Public/Bad.h", '#pragma once\n#include "Bad.generated.h"\nUSTRUCT()\nstruct FBad\n{\n\tGENERATED_BODY()\n\tUPROPERTY()\n\tTFunction<void()> Callback;\n};\n')
		good = self.write("Public/Good.h", "#pragma once\n")
		code, errors = self.run_tool(header, good)
		self.assertEqual(code, 1)
		self.assertIn(f"{header}:8: error: template 'TFunction' cannot be reflected", errors)
		self.assertTrue(os.path.exists(os.path.join(self.out, "Good.generated.h")), "the other headers are still processed")

	def test_unreadable_header(self):
		missing = os.path.join(self.root, "Public/Missing.h")
		code, errors = self.run_tool(missing)
		self.assertEqual(code, 1)
		self.assertIn(f"{missing}:1: error: cannot read the header", errors)
		binary = os.path.join(self.root, "Binary.h")
		with open(binary, "wb") as out:
			out.write(b"\xff\xfe\x00garbage")
		code, errors = self.run_tool(binary)
		self.assertEqual(code, 1)
		self.assertIn(f"{binary}:1: error:", errors)


if __name__ == "__main__":
	unittest.main()
