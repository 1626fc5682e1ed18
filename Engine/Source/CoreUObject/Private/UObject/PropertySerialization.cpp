// Binary reading and writing of property values, the building block of save games and other archives.

#include "UObject/UnrealType.h"

#include "Serialization/Archive.h"
#include "StructUtils/InstancedStruct.h"
#include "UObject/ScriptInterface.h"
#include "UObject/SoftObjectPtr.h"

#include <vector>

namespace
{
	// Returns true once the value has been handled, so SerializeItem can chain the simple types
	// with || and stop at the first match. The cast is unchecked: T::TCppType must be the type
	// that really lies in memory at Value.
	template<class T>
	bool SerializeAs(const FProperty* Property, FArchive& Ar, void* Value)
	{
		if (Property->IsA(T::StaticClass()))
		{
			Ar << *static_cast<typename T::TCppType*>(Value);
			return true;
		}
		return false;
	}

	// Stores a value as its exported text. Saving fills the string before the shared << and
	// loading parses it after, so both directions use one stream layout.
	void SerializeText(const FProperty* Property, FArchive& Ar, void* Value)
	{
		FString Text;
		if (!Ar.IsLoading())
		{
			Property->ExportTextItem_Direct(Text, Value);
		}
		Ar << Text;
		// Text that arrives whole but does not parse also puts the archive in error, so callers
		// need to look only at IsError().
		if (Ar.IsLoading() && !Ar.IsError() && !Property->ImportText_Direct(*Text, Value))
		{
			Ar.SetError();
		}
	}

	void SerializeObject(FArchive& Ar, UObject*& Object)
	{
		Ar << Object;
	}

	/** Loads a count and checks it against the stream; every element takes at least a byte. */
	bool SerializeCount(FArchive& Ar, int32& Count)
	{
		Ar << Count;
		// This runs before the callers empty or resize their container, so a negative or oversized
		// count never reaches Resize and the old contents stay as they were.
		if (Ar.IsLoading() && (Ar.IsError() || Count < 0 || !Ar.CanReadElements(Count, 1)))
		{
			Ar.SetError();
			return false;
		}
		return !Ar.IsError();
	}

	/** Fresh storage for one value of the property's type, for set elements and map keys being loaded. */
	class FTemporaryValue
	{
	public:
		// Rounds the size up to whole max_align_t units so that the value is aligned for ordinary
		// types. With 16-byte units, a 20-byte value needs (20 + 15) / 16 = 2 units and gets 3.
		// The extra unit keeps the vector from being empty when ElementSize is 0.
		explicit FTemporaryValue(const FProperty* InProperty)
			: Property(InProperty), Storage((InProperty->ElementSize + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t) + 1)
		{
			Property->InitializeValue(Storage.data());
		}
		// The value is destroyed while Storage still holds its bytes; the vector is freed only
		// after this body has run.
		~FTemporaryValue() { Property->DestroyValue(Storage.data()); }
		void* Get() { return Storage.data(); }

	private:
		const FProperty* Property;
		std::vector<std::max_align_t> Storage;
	};
}

void FProperty::SerializeItem(FArchive& Ar, void* Value) const
{
	// These types go straight through the archive's own operators. A byte property with an enum is
	// therefore stored as its number, not as the name used in the text form.
	if (SerializeAs<FInt8Property>(this, Ar, Value) || SerializeAs<FInt16Property>(this, Ar, Value) || SerializeAs<FIntProperty>(this, Ar, Value)
		|| SerializeAs<FInt64Property>(this, Ar, Value) || SerializeAs<FByteProperty>(this, Ar, Value) || SerializeAs<FUInt16Property>(this, Ar, Value)
		|| SerializeAs<FUInt32Property>(this, Ar, Value) || SerializeAs<FUInt64Property>(this, Ar, Value) || SerializeAs<FFloatProperty>(this, Ar, Value)
		|| SerializeAs<FDoubleProperty>(this, Ar, Value) || SerializeAs<FStrProperty>(this, Ar, Value) || SerializeAs<FNameProperty>(this, Ar, Value))
	{
		return;
	}
	if (const FTextProperty* Text = CastField<FTextProperty>(this))
	{
		// Only the string is stored, so a loaded text is rebuilt with FromString and does not get
		// back a namespace or key.
		FString String = Text->GetPropertyValue(Value).ToString();
		Ar << String;
		if (Ar.IsLoading() && !Ar.IsError())
		{
			Text->SetPropertyValue(Value, FText::FromString(String));
		}
		return;
	}
	if (const FEnumProperty* Enum = CastField<FEnumProperty>(this))
	{
		// The enum shares its memory with the underlying number, so that property can read and
		// write it in place, at its own width.
		Enum->GetUnderlyingProperty()->SerializeItem(Ar, Value);
		return;
	}
	if (const FStructProperty* StructProperty = CastField<FStructProperty>(this))
	{
		const UScriptStruct* Struct = StructProperty->Struct;
		if (Struct == FInstancedStruct::StaticStruct())
		{
			// The struct's path, then its fields: enough to make the right type again when loading.
			FInstancedStruct& Instanced = *static_cast<FInstancedStruct*>(Value);
			FString Path = Instanced.GetScriptStruct() ? Instanced.GetScriptStruct()->GetPathName() : FString();
			Ar << Path;
			if (Ar.IsLoading())
			{
				if (Ar.IsError())
				{
					return;
				}
				// FindObject does not load anything, so the struct type must already be in memory.
				// An unknown type is an error because the layout of the bytes that follow cannot
				// be known.
				const UScriptStruct* Type = Path.IsEmpty() ? nullptr : FindObject<UScriptStruct>(nullptr, *Path);
				if (!Path.IsEmpty() && !Type)
				{
					Ar.SetError();
					return;
				}
				Instanced.InitializeAs(Type);
			}
			if (Instanced.IsValid())
			{
				// A property made on the stack sends the contained struct through the same struct
				// branch, including its text form and nested instanced structs. Struct and
				// ElementSize are set by hand because no reflected field describes this value.
				FStructProperty Inner;
				Inner.Struct = const_cast<UScriptStruct*>(Instanced.GetScriptStruct());
				Inner.ElementSize = Inner.Struct->GetStructureSize();
				Inner.SerializeItem(Ar, Instanced.GetMutableMemory());
			}
			return;
		}
		// Both functions must exist: a struct that could only be exported could not be loaded
		// again, so it is stored field by field instead.
		if (Struct->GetCppStructOps().ExportText && Struct->GetCppStructOps().ImportText)
		{
			SerializeText(this, Ar, Value);
			return;
		}
		// Fields are stored without names or tags. Saving and loading must therefore see the same
		// fields in the same order, or every later value is read from the wrong bytes.
		for (FProperty* Field : Struct->GetPropertyLink())
		{
			if (Ar.IsError())
			{
				return;
			}
			Field->SerializeItem_InContainer(Ar, Value);
		}
		return;
	}
	if (const FObjectProperty* ObjectProperty = CastField<FObjectProperty>(this))
	{
		UObject* Object = ObjectProperty->GetObjectPropertyValue(Value);
		SerializeObject(Ar, Object);
		if (Ar.IsLoading() && !Ar.IsError())
		{
			// An object of the wrong class becomes null without an archive error. The null test
			// comes first because AcceptsObject may dereference its argument.
			ObjectProperty->SetObjectPropertyValue(Value, Object && ObjectProperty->AcceptsObject(Object) ? Object : nullptr);
		}
		return;
	}
	if (const FWeakObjectProperty* Weak = CastField<FWeakObjectProperty>(this))
	{
		UObject* Object = Weak->GetObjectPropertyValue(Value);
		SerializeObject(Ar, Object);
		if (Ar.IsLoading() && !Ar.IsError())
		{
			Weak->SetObjectPropertyValue(Value, Object);
		}
		return;
	}
	if (IsA<FSoftObjectProperty>())
	{
		FSoftObjectPtr& Soft = *static_cast<FSoftObjectPtr*>(Value);
		// The reference is stored as path text, so neither saving nor loading needs the target
		// object itself.
		FString Path = Soft.ToString();
		Ar << Path;
		if (Ar.IsLoading() && !Ar.IsError())
		{
			Soft = FSoftObjectPtr(FSoftObjectPath(Path));
		}
		return;
	}
	if (const FInterfaceProperty* InterfaceProperty = CastField<FInterfaceProperty>(this))
	{
		FScriptInterface& Interface = *static_cast<FScriptInterface*>(Value);
		UObject* Object = Interface.GetObject();
		SerializeObject(Ar, Object);
		if (Ar.IsLoading() && !Ar.IsError())
		{
			// Only the object is stored. The interface address is valid for this run alone, so it
			// is looked up again, and an object that does not implement the interface gives an
			// empty value.
			void* Address = Object ? Object->GetInterfaceAddress(InterfaceProperty->InterfaceClass) : nullptr;
			Interface = Address ? FScriptInterface(Object, Address) : FScriptInterface();
		}
		return;
	}
	if (const FArrayProperty* Array = CastField<FArrayProperty>(this))
	{
		int32 Count = Array->Num(Value);
		if (!SerializeCount(Ar, Count))
		{
			return;
		}
		if (Ar.IsLoading())
		{
			Array->Ops.Empty(Value);
			Array->Ops.Resize(Value, Count);
		}
		for (int32 Index = 0; Index < Count && !Ar.IsError(); ++Index)
		{
			Array->Inner->SerializeItem(Ar, Array->Ops.GetElement(Value, Index));
		}
		if (Ar.IsError() && Ar.IsLoading())
		{
			// A failed load leaves an empty array rather than one filled partly with elements that
			// were never read.
			Array->Ops.Empty(Value);
		}
		return;
	}
	if (const FSetProperty* Set = CastField<FSetProperty>(this))
	{
		int32 Count = Set->Num(Value);
		if (!SerializeCount(Ar, Count))
		{
			return;
		}
		if (Ar.IsLoading())
		{
			Set->Ops.Empty(Value);
			for (int32 Index = 0; Index < Count && !Ar.IsError(); ++Index)
			{
				// Each element is read completely before it is added, because a set places an
				// element by its value and must not have it change afterwards.
				FTemporaryValue Element(Set->ElementProp);
				Set->ElementProp->SerializeItem(Ar, Element.Get());
				if (!Ar.IsError())
				{
					Set->Ops.Add(Value, Element.Get());
				}
			}
			return;
		}
		// Saving needs no temporary: the elements are written in place, in ForEach order, right
		// after the count.
		Set->Ops.ForEach(Value, [&](void* Element, void*) { Set->ElementProp->SerializeItem(Ar, Element); });
		return;
	}
	if (const FMapProperty* Map = CastField<FMapProperty>(this))
	{
		int32 Count = Map->Num(Value);
		if (!SerializeCount(Ar, Count))
		{
			return;
		}
		if (Ar.IsLoading())
		{
			Map->Ops.Empty(Value);
			for (int32 Index = 0; Index < Count && !Ar.IsError(); ++Index)
			{
				FTemporaryValue Key(Map->KeyProp);
				Map->KeyProp->SerializeItem(Ar, Key.Get());
				if (Ar.IsError())
				{
					return;
				}
				// The key must be complete before Add, which returns the place for its value; the
				// value is then read directly into the map.
				Map->ValueProp->SerializeItem(Ar, Map->Ops.Add(Value, Key.Get()));
			}
			return;
		}
		Map->Ops.ForEach(Value, [&](void* Key, void* MapValue) {
			Map->KeyProp->SerializeItem(Ar, Key);
			Map->ValueProp->SerializeItem(Ar, MapValue);
		});
		return;
	}
	// Delegates hold bindings to live objects only; they are not stored.
}

// A bool takes one whole byte in the stream, 0 or 1, however it is held in memory. Any other
// nonzero byte loads as true.
void FBoolProperty::SerializeItem(FArchive& Ar, void* Value) const
{
	uint8 Byte = GetPropertyValue(Value) ? 1 : 0;
	Ar << Byte;
	if (Ar.IsLoading() && !Ar.IsError())
	{
		SetPropertyValue(Value, Byte != 0);
	}
}

// Struct fields arrive here with the container's address, so the bool is reached through the
// container accessors. The stream form is the same single byte as in SerializeItem.
void FBoolProperty::SerializeItem_InContainer(FArchive& Ar, void* Container) const
{
	uint8 Byte = GetPropertyValue_InContainer(Container) ? 1 : 0;
	Ar << Byte;
	if (Ar.IsLoading() && !Ar.IsError())
	{
		SetPropertyValue_InContainer(Container, Byte != 0);
	}
}
