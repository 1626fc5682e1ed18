"""What the header tool reads from the declarations engine and game headers write."""

import os
import sys
import textwrap
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from HeaderParser import HeaderToolError, parse_header  # noqa: E402

PREAMBLE = '#pragma once\n#include "CoreMinimal.h"\n#include "UObject/Object.h"\n#include "Sample.generated.h"\n'


def parse(body, path="Sample.h"):
	return parse_header(path, PREAMBLE + textwrap.dedent(body))


def error_of(body, path="Sample.h"):
	try:
		parse(body, path)
	except HeaderToolError as error:
		return error
	raise AssertionError("expected a HeaderToolError")


def line_of(body, needle):
	"""The line of needle in the parsed text (the preamble is four lines)."""
	lines = (PREAMBLE + textwrap.dedent(body)).split("\n")
	return next(index + 1 for index, text in enumerate(lines) if needle in text)


class ClassesAndStructs(unittest.TestCase):
	def test_class_with_api_macro_bases_and_body_line(self):
		body = """
		UCLASS(Config=Game, meta=(DisplayName="Game Instance"))
		class HALVORIN_API UHVGameInstance : public UGameInstance, public IInteractable
		{
			GENERATED_BODY()
		public:
			UHVGameInstance();
		};
		"""
		model = parse(body)
		cls = model.classes[0]
		self.assertEqual(cls.kind, "class")
		self.assertEqual(cls.name, "UHVGameInstance")
		self.assertEqual(cls.bases, ["UGameInstance", "IInteractable"])
		self.assertEqual(cls.specifiers.get("Config"), "Game")
		self.assertEqual(cls.specifiers.meta, {"DisplayName": "Game Instance"})
		self.assertEqual(cls.body_line, line_of(body, "GENERATED_BODY"))

	def test_struct_derived_from_struct_and_template_base(self):
		model = parse("""
		USTRUCT(BlueprintType)
		struct FArchWallSaveData : public FWallSaveData
		{
			GENERATED_BODY()
		};
		USTRUCT()
		struct FRow : public TTableRowBase<FRow, int32>
		{
			GENERATED_USTRUCT_BODY()
		};
		""")
		self.assertEqual([c.bases for c in model.classes], [["FWallSaveData"], ["TTableRowBase<FRow, int32>"]])
		self.assertEqual(model.classes[0].kind, "struct")

	def test_interface_pair(self):
		model = parse("""
		UINTERFACE(MinimalAPI, Blueprintable)
		class UInteractable : public UInterface
		{
			GENERATED_BODY()
		};

		class HALVORIN_API IInteractable
		{
			GENERATED_BODY()
		public:
			UFUNCTION(BlueprintNativeEvent, BlueprintCallable)
			void Interact(AActor* Instigator);
			virtual void Select() {}
		};
		""")
		kinds = [(c.kind, c.name) for c in model.classes]
		self.assertEqual(kinds, [("interface", "UInteractable"), ("native_interface", "IInteractable")])
		self.assertEqual(model.classes[1].functions[0].name, "Interact")

	def test_namespaces_and_plain_classes_around_reflected_types(self):
		model = parse("""
		class FHelper { public: void Run() { if (true) { } } };
		namespace HV::Detail { inline int32 Twice(int32 V) { return V * 2; } }
		namespace HV
		{
			USTRUCT()
			struct FInside
			{
				GENERATED_BODY()
				UPROPERTY()
				int32 Value = 0;
			};
		}
		""")
		self.assertEqual(model.classes[0].namespace, ["HV"])
		self.assertEqual(model.classes[0].properties[0].name, "Value")

	def test_header_without_markup_is_not_reflected(self):
		model = parse_header("Plain.h", "#pragma once\nstruct FPlain { int X; };\n")
		self.assertFalse(model.is_reflected)


class Properties(unittest.TestCase):
	def props(self, members):
		model = parse("USTRUCT()\nstruct FHolder\n{\n\tGENERATED_BODY()\n" + textwrap.dedent(members) + "\n};\n")
		return {p.name: p for p in model.classes[0].properties}

	def test_every_member_type_the_codebase_writes(self):
		props = self.props("""
		UPROPERTY() TMap<FString, TArray<FVector2D>> Outlines;
		UPROPERTY() TArray<TObjectPtr<AActor>> Actors;
		UPROPERTY() UStaticMeshComponent* Mesh = nullptr;
		UPROPERTY() class UMaterialInterface* Material;
		UPROPERTY() TObjectPtr<UTexture2D> Texture;
		UPROPERTY() TSubclassOf<UUserWidget> WidgetClass;
		UPROPERTY() TSoftObjectPtr<UStringTable> Table;
		UPROPERTY() TSoftClassPtr<AActor> ActorClass;
		UPROPERTY() TWeakObjectPtr<AActor> WeakActor;
		UPROPERTY() TScriptInterface<IInteractable> Selected;
		UPROPERTY() FInstancedStruct SaveData;
		UPROPERTY() TSet<FName> Names;
		UPROPERTY() TEnumAsByte<ECollisionChannel> Channel;
		UPROPERTY() EHVLengthUnit Unit = EHVLengthUnit::Meters;
		UPROPERTY() FText Title;
		UPROPERTY() ::FGuid Id;
		UPROPERTY() TArray<TScriptInterface<IInteractable>> Interactables;
		""")
		outlines = props["Outlines"].type
		self.assertEqual(outlines.name, "TMap")
		self.assertEqual([a.name for a in outlines.args], ["FString", "TArray"])
		self.assertEqual(outlines.args[1].args[0].name, "FVector2D")
		self.assertEqual(props["Mesh"].type.pointer, 1)
		self.assertEqual(props["Material"].type.name, "UMaterialInterface")
		self.assertEqual(props["Texture"].type.args[0].name, "UTexture2D")
		self.assertEqual(props["Unit"].default, "EHVLengthUnit::Meters")
		self.assertEqual(props["Id"].type.name, "FGuid")
		self.assertEqual(len(props), 17)

	def test_default_initialisers_and_bitfields(self):
		props = self.props("""
		UPROPERTY(EditAnywhere) float Width = 10.f;
		UPROPERTY() FVector Offset{0.0, 0.0, 1.0};
		UPROPERTY() FString Name = TEXT("a, b");
		UPROPERTY() TArray<int32> Values = {1, 2, 3};
		UPROPERTY() uint8 bVisible : 1;
		UPROPERTY() uint32 bLocked : 1 = 1;
		UPROPERTY() mutable int32 Cache = 0;
		""")
		self.assertEqual(props["Width"].default, "10.f")
		self.assertEqual(props["Offset"].default, "{0.0, 0.0, 1.0}")
		self.assertEqual(props["Name"].default, 'TEXT("a, b")')
		self.assertEqual(props["Values"].default, "{1, 2, 3}")
		self.assertTrue(props["bVisible"].bitfield)
		self.assertTrue(props["bLocked"].bitfield)
		self.assertEqual(props["bLocked"].default, "1")
		self.assertFalse(props["Width"].bitfield)
		self.assertIn("Cache", props)

	def test_specifiers_and_metadata(self):
		props = self.props("""
		UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Walls|Size", meta = (ClampMin = "0", UIMax = 100, BindWidget))
		float Height = 0.f;
		UPROPERTY(Transient, SaveGame, Config, meta=(BindWidgetAnim), Interp)
		int32 Frame = 0;
		""")
		height = props["Height"].specifiers
		self.assertTrue(height.has("EditAnywhere"))
		self.assertTrue(height.has("blueprintreadwrite"))
		self.assertEqual(height.get("Category"), "Walls|Size")
		self.assertEqual(height.meta, {"ClampMin": "0", "UIMax": "100", "BindWidget": ""})
		self.assertEqual(list(props["Frame"].specifiers.items), ["Transient", "SaveGame", "Config", "Interp"])
		self.assertEqual(props["Frame"].specifiers.meta, {"BindWidgetAnim": ""})

	def test_comments_and_strings_do_not_confuse_the_reader(self):
		props = self.props("""
		// UPROPERTY() int32 Commented;
		/* UPROPERTY()
		   int32 AlsoCommented; */
		UPROPERTY(meta = (ToolTip = "Uses ; and } and UPROPERTY()"))
		int32 Real = 0; // trailing
		""")
		self.assertEqual(list(props), ["Real"])
		self.assertEqual(props["Real"].specifiers.meta["ToolTip"], "Uses ; and } and UPROPERTY()")


class Functions(unittest.TestCase):
	def funcs(self, members):
		model = parse("UCLASS()\nclass UHolder : public UObject\n{\n\tGENERATED_BODY()\npublic:\n" + textwrap.dedent(members) + "\n};\n")
		return {f.name: f for f in model.classes[0].functions}

	def test_declarations_definitions_and_qualifiers(self):
		funcs = self.funcs("""
		UFUNCTION(BlueprintCallable, Category = "Walls")
		void SetHeight(float NewHeight, const FString& Reason = TEXT("x"));
		UFUNCTION()
		virtual int32 Count() const override { return Items.Num(); }
		UFUNCTION(BlueprintPure)
		static UHolder* Make(UObject* Outer);
		UFUNCTION()
		TArray<FVector> Points(const TMap<FName, int32>& Weights, bool bClosed) const;
		UFUNCTION(BlueprintNativeEvent)
		void OnPicked(UObject* Picked);
		virtual void OnPicked_Implementation(UObject* Picked);
		""")
		set_height = funcs["SetHeight"]
		self.assertEqual([p.name for p in set_height.params], ["NewHeight", "Reason"])
		self.assertTrue(set_height.params[1].type.is_const and set_height.params[1].type.is_ref)
		self.assertEqual(set_height.params[1].default, 'TEXT("x")')
		self.assertTrue(funcs["Count"].is_const)
		self.assertTrue(funcs["Count"].is_virtual)
		self.assertTrue(funcs["Make"].is_static)
		self.assertEqual(funcs["Points"].return_type.name, "TArray")
		self.assertEqual(funcs["Points"].params[0].type.args[1].name, "int32")

	def test_uparam_and_pure_virtual(self):
		funcs = self.funcs("""
		UFUNCTION(BlueprintCallable)
		void Collect(UPARAM(ref) TArray<int32>& Values, UPARAM(DisplayName = "Scale") float Factor);
		UFUNCTION()
		virtual void Refresh() PURE_VIRTUAL(UHolder::Refresh, );
		""")
		self.assertEqual([p.name for p in funcs["Collect"].params], ["Values", "Factor"])
		self.assertTrue(funcs["Collect"].params[0].type.is_ref)
		self.assertIn("Refresh", funcs)

	def test_user_declared_implementation_is_noticed(self):
		model = parse("""
		UCLASS()
		class UHolder : public UObject
		{
			GENERATED_BODY()
			UFUNCTION(BlueprintNativeEvent)
			void OnPicked();
			virtual void OnPicked_Implementation();
		};
		""")
		self.assertIn("OnPicked_Implementation", model.classes[0].member_names)


class EnumsAndDelegates(unittest.TestCase):
	def test_enum_with_underlying_type_values_and_umeta(self):
		model = parse("""
		UENUM(BlueprintType)
		enum class EHVLengthUnit : uint8
		{
			Millimeters UMETA(DisplayName = "mm"),
			Meters = 5,
			Inch = Meters + 1 UMETA(Hidden),
			EHVLengthUnit_MAX UMETA(Hidden)
		};
		UENUM()
		enum ELegacy : int32 { LG_A, LG_B = 1 << 2 };
		""")
		unit, legacy = model.enums
		self.assertTrue(unit.is_scoped)
		self.assertEqual(unit.underlying, "uint8")
		self.assertEqual([(v.name, v.value) for v in unit.values], [("Millimeters", None), ("Meters", "5"), ("Inch", "Meters + 1"), ("EHVLengthUnit_MAX", None)])
		self.assertEqual(unit.values[0].meta, {"DisplayName": "mm"})
		self.assertEqual(unit.values[2].meta, {"Hidden": ""})
		self.assertFalse(legacy.is_scoped)
		self.assertEqual(legacy.values[1].value, "1 << 2")

	def test_enum_in_the_older_namespace_form(self):
		model = parse("""
		UENUM(BlueprintType)
		namespace ETextCommit
		{
			enum Type : int
			{
				Default,
				OnEnter UMETA(DisplayName = "Enter"),
			};
		}
		""")
		enum = model.enums[0]
		self.assertEqual((enum.name, enum.inner_name, enum.cpp_type, enum.underlying), ("ETextCommit", "Type", "ETextCommit::Type", "int"))
		self.assertEqual([v.name for v in enum.values], ["Default", "OnEnter"])

	def test_dynamic_delegates_of_every_form(self):
		model = parse("""
		DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnChanged);
		DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnMaterialApplied, UMeshComponent*, Component, uint8, Slot);
		UDELEGATE(BlueprintAuthorityOnly)
		DECLARE_DYNAMIC_DELEGATE_OneParam(FOnReplace, const FString&, Name);
		DECLARE_DYNAMIC_DELEGATE_RetVal_OneParam(bool, FCanDrop, FVector2D, Position);
		DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_TwoParams(FOnHit, UPrimitiveComponent, OnHit, AActor*, Other, FVector, Normal);
		UCLASS()
		class UHolder : public UObject
		{
			GENERATED_BODY()
			DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnInner, TScriptInterface<IInteractable>, Object);
		};
		""")
		names = [(d.name, d.multicast, len(d.params)) for d in model.delegates]
		self.assertEqual(names, [("FOnChanged", True, 0), ("FOnMaterialApplied", True, 2), ("FOnReplace", False, 1), ("FCanDrop", False, 1), ("FOnHit", True, 2)])
		self.assertEqual(model.delegates[1].params[0].type.pointer, 1)
		self.assertTrue(model.delegates[2].specifiers.has("BlueprintAuthorityOnly"))
		self.assertEqual(model.delegates[3].return_type.name, "bool")
		self.assertEqual(model.classes[0].delegates[0].owner, "UHolder")


class Errors(unittest.TestCase):
	"""Every declaration the tool cannot read stops the build with the file and line."""

	CASES = [
		("unsupported template", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUPROPERTY()\n\tTSharedPtr<FThing> Thing;\n};", "TSharedPtr<FThing> Thing", "template 'TSharedPtr' cannot be reflected"),
		("pointer to a non-object", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUPROPERTY()\n\tFThing* Thing;\n};", "FThing* Thing", "only pointers to objects"),
		("wrong template arity", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUPROPERTY()\n\tTMap<FString> Map;\n};", "TMap<FString> Map", "'TMap' takes 2 template argument(s)"),
		("unclosed template", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUPROPERTY()\n\tTArray<int32 Values;\n};", "TArray<int32 Values", "unclosed template argument list"),
		("missing semicolon", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUPROPERTY()\n\tint32 A\n\tUPROPERTY()\n\tint32 B;\n};", "UPROPERTY()\n\tint32 B", "missing ';' before UPROPERTY"),
		("static member", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUPROPERTY()\n\tstatic int32 Count;\n};", "static int32 Count", "cannot be static"),
		("two declarators", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUPROPERTY()\n\tint32 A, B;\n};", "int32 A, B", "one reflected member per UPROPERTY"),
		("fixed array", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUPROPERTY()\n\tint32 A[4];\n};", "int32 A[4]", "fixed-size array"),
		("wide bit-field", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUPROPERTY()\n\tuint8 bA : 2;\n};", "uint8 bA : 2", "one bit wide"),
		("bit-field of a non-integer", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUPROPERTY()\n\tfloat bA : 1;\n};", "float bA : 1", "must be a uint8"),
		("plain int type", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUPROPERTY()\n\tunsigned int Count;\n};", "unsigned int Count", "use the sized integer types"),
		("property outside a reflected type", "struct FA\n{\n\tUPROPERTY()\n\tint32 A;\n};", "UPROPERTY()\n\tint32 A;", "UPROPERTY outside a reflected class or struct"),
		("property in an #if block", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n#if WITH_EDITOR\n\tUPROPERTY()\n\tint32 A;\n#endif\n};", "UPROPERTY()\n\tint32 A;\n#endif", "inside an #if block is not supported"),
		("missing GENERATED_BODY", "UCLASS()\nclass UA : public UObject\n{\n};", "UCLASS()", "has no GENERATED_BODY()"),
		("class without base", "UCLASS()\nclass UA\n{\n\tGENERATED_BODY()\n};", "class UA", "must derive from UObject"),
		("struct name prefix", "USTRUCT()\nstruct Data\n{\n\tGENERATED_BODY()\n};", "struct Data", "must start with F"),
		("UCLASS on a struct keyword mismatch", "USTRUCT()\nclass FA\n{\n\tGENERATED_BODY()\n};", "class FA", "USTRUCT must be followed by a struct"),
		("forward declaration after UCLASS", "UCLASS()\nclass UA;", "class UA;", "must be a definition with a body"),
		("interface without its I class", "UINTERFACE()\nclass UThing : public UInterface\n{\n\tGENERATED_BODY()\n};", "UINTERFACE()", "needs its native class 'IThing'"),
		("malformed meta", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUPROPERTY(meta = BindWidget)\n\tint32 A;\n};", "UPROPERTY(meta", "meta must be written as meta=(Key=Value, ...)"),
		("specifier without value", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUPROPERTY(Category = )\n\tint32 A;\n};", "UPROPERTY(Category", "has no value"),
		("unnamed parameter", "UCLASS()\nclass UA : public UObject\n{\n\tGENERATED_BODY()\n\tUFUNCTION()\n\tvoid Set(int32);\n};", "void Set(int32)", "needs a type and a name"),
		("overloaded function", "UCLASS()\nclass UA : public UObject\n{\n\tGENERATED_BODY()\n\tUFUNCTION()\n\tvoid Set(int32 A);\n\tUFUNCTION()\n\tvoid Set(float A);\n};", "void Set(float A)", "cannot be overloaded"),
		("operator", "UCLASS()\nclass UA : public UObject\n{\n\tGENERATED_BODY()\n\tUFUNCTION()\n\tbool operator==(const UA& Other) const;\n};", "bool operator", "operators cannot be UFUNCTIONs"),
		("function in a struct", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUFUNCTION()\n\tvoid Go();\n};", "void Go()", "a USTRUCT cannot have UFUNCTIONs"),
		("delegate argument count", "DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnA, int32, A);", "DECLARE_DYNAMIC", "takes 5 arguments, found 3"),
		("delegate parameter without name", "DECLARE_DYNAMIC_DELEGATE_OneParam(FOnA, int32, );", "DECLARE_DYNAMIC", "takes 3 arguments"),
		("sparse delegate without owner", "DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_OneParam(FOnA, int32, A);", "DECLARE_DYNAMIC", "takes 5 arguments, found 3"),
		("unknown delegate form", "DECLARE_DYNAMIC_MULTICAST_DELEGATE_TenParams(FOnA);", "DECLARE_DYNAMIC", "unknown dynamic delegate declaration"),
		("delegate type prefix", "DECLARE_DYNAMIC_DELEGATE(OnA);", "DECLARE_DYNAMIC", "must start with F"),
		("enum without underlying type reaches the generator, not the parser", None, None, None),
		("namespace enum without base", "UENUM()\nnamespace EOld\n{\n\tenum Type { A };\n}", "enum Type", "must name its underlying type"),
		("namespace enum with two enums", "UENUM()\nnamespace EOld\n{\n\tenum Type : int { A };\n\tenum Other : int { B };\n}", "enum Other", "closing namespace EOld"),
		("enum with a float base", "UENUM()\nenum class EA : float { A };", "enum class EA", "underlying type 'float'"),
		("duplicate enumerator", "UENUM()\nenum class EA : uint8\n{\n\tA,\n\tA\n};", "\tA\n};", "enumerator 'A' is declared twice"),
		("duplicate member", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUPROPERTY()\n\tint32 A;\n\tUPROPERTY()\n\tfloat A;\n};", "float A;", "'A' is declared twice"),
		("nested reflected type", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUSTRUCT()\n\tstruct FB\n\t{\n\t\tGENERATED_BODY()\n\t};\n};", "\tUSTRUCT()", "cannot be declared inside another reflected type"),
		("unterminated declaration", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUPROPERTY()\n\tint32 A\n};", "\tint32 A", "missing ';'"),
		("unterminated string", "USTRUCT(meta=(Tip=\"open))\nstruct FA\n{\n\tGENERATED_BODY()\n};", "USTRUCT(", "unterminated string literal"),
		("reference member", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUPROPERTY()\n\tFString& Name;\n};", "FString& Name", "cannot be a reference"),
		("container of references is rejected", "USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n\tUPROPERTY()\n\tTArray<UObject**> Objects;\n};", "TArray<UObject**>", "pointer to pointer"),
	]

	def test_every_error_names_file_line_and_cause(self):
		for what, body, needle, message in self.CASES:
			if body is None:
				continue
			with self.subTest(what):
				error = error_of(body, "Source/Walls/Wall.h")
				expected_line = line_of(body, needle.split("\n")[0]) if "\n" not in needle else line_of(body, needle.split("\n")[0])
				if "\n" in needle:
					# The needle's first line appears earlier too; find the occurrence the case means.
					text = PREAMBLE + textwrap.dedent(body)
					expected_line = text[:text.index(needle)].count("\n") + 1
				self.assertIn(message, error.message)
				self.assertEqual(error.path, "Source/Walls/Wall.h")
				self.assertEqual(error.line, expected_line, f"{what}: {error}")
				self.assertTrue(str(error).startswith(f"Source/Walls/Wall.h:{expected_line}: error: "))

	def test_missing_generated_include(self):
		error = None
		try:
			parse_header("Wall.h", "#pragma once\nUSTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n};\n")
		except HeaderToolError as caught:
			error = caught
		self.assertIsNotNone(error)
		self.assertEqual(error.line, 2)
		self.assertIn('must include "Wall.generated.h"', error.message)

	def test_generated_include_must_be_last(self):
		text = '#pragma once\n#include "A.generated.h"\n#include "Other.h"\n'
		with self.assertRaises(HeaderToolError) as caught:
			parse_header("A.h", text)
		self.assertEqual(caught.exception.line, 3)
		self.assertIn("must be the last include", caught.exception.message)

	def test_unterminated_comment_and_end_of_file(self):
		with self.assertRaises(HeaderToolError) as comment:
			parse_header("A.h", "#pragma once\n/* never closed\n")
		self.assertEqual(comment.exception.line, 2)
		with self.assertRaises(HeaderToolError) as eof:
			parse("USTRUCT()\nstruct FA\n{\n\tGENERATED_BODY()\n")
		self.assertIn("unclosed '{'", eof.exception.message)


if __name__ == "__main__":
	unittest.main()
