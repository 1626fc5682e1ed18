#include "ExrImageWrapper.h"
#include "IImageWrapperModule.h"

#include <tinyexr.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

using namespace ImageWrapperPrivate;

namespace
{
const uint8 ExrMagic[4] = {0x76, 0x2F, 0x31, 0x01};

// Owns a parsed header so every early return frees it.
struct FExrHeaderScope
{
	EXRHeader Header;
	bool bParsed = false;

	FExrHeaderScope() { InitEXRHeader(&Header); }
	~FExrHeaderScope() { FreeEXRHeader(&Header); }
};

// tinyexr frees a partly decoded image itself when loading fails (without clearing its pointers), so only a successful load is ours to free.
struct FExrImageScope
{
	EXRImage Image;
	bool bLoaded = false;

	FExrImageScope() { InitEXRImage(&Image); }
	~FExrImageScope()
	{
		if (bLoaded)
		{
			FreeEXRImage(&Image);
		}
	}
};

struct FExrChannels
{
	int32 R = -1;
	int32 G = -1;
	int32 B = -1;
	int32 A = -1;
	int32 Y = -1;
	bool bAllHalf = true;
};

int32 LinesPerChunk(int CompressionType)
{
	switch (CompressionType)
	{
	case TINYEXR_COMPRESSIONTYPE_ZIP:
		return 16;
	case TINYEXR_COMPRESSIONTYPE_PIZ:
		return 32;
	default:
		return 1;
	}
}

void ReleaseError(const char* Error)
{
	if (Error != nullptr)
	{
		LogLibraryMessage(TEXT("tinyexr"), Error);
		FreeEXRErrorMessage(Error);
	}
}

// Reads a NUL-terminated attribute name or type of at most 255 characters.
bool ReadHeaderString(const uint8* Data, int64 Size, int64& Offset, std::string_view& OutText)
{
	const int64 Start = Offset;
	while (Offset < Size && Offset - Start < 256)
	{
		if (Data[Offset] == 0)
		{
			OutText = std::string_view(reinterpret_cast<const char*>(Data + Start), size_t(Offset - Start));
			++Offset;
			return true;
		}
		++Offset;
	}
	return false;
}

// The system's tinyexr is built with assertions on, and asserts (ending the process) on a "type" attribute that does not
// match the file's kind. The attributes are walked here first, and anything it could trip on is refused.
bool IsHeaderSafeForLibrary(const uint8* Data, int64 Size)
{
	constexpr int32 MaxAttributes = 1024;
	int64 Offset = 8;
	for (int32 Count = 0; Count < MaxAttributes; ++Count)
	{
		if (Offset >= Size)
		{
			return false;
		}
		if (Data[Offset] == 0)
		{
			return true;
		}
		std::string_view Name;
		std::string_view Type;
		if (!ReadHeaderString(Data, Size, Offset, Name) || !ReadHeaderString(Data, Size, Offset, Type) || Size - Offset < 4)
		{
			return false;
		}
		const int64 Length = int32(ReadLittleEndian32(Data + Offset));
		Offset += 4;
		if (Length < 0 || Size - Offset < Length)
		{
			return false;
		}
		if (Name == "type")
		{
			// The library reads the value up to its first NUL and ignores an empty one.
			std::string_view Value(reinterpret_cast<const char*>(Data + Offset), size_t(Length));
			Value = Value.substr(0, Value.find('\0'));
			if (!Value.empty() && Value != "scanlineimage")
			{
				return false;
			}
		}
		else if (Name == "tiles")
		{
			return false;
		}
		Offset += Length;
	}
	return false;
}

// Parses and checks the header; on success Scope holds it and OutChannels says where the colour channels are.
bool ParseExrHeader(const uint8* Data, int64 Size, FExrHeaderScope& Scope, FExrChannels& OutChannels, int32& OutWidth, int32& OutHeight)
{
	if (Size < 8 || std::memcmp(Data, ExrMagic, 4) != 0)
	{
		return false;
	}
	EXRVersion Version;
	if (ParseEXRVersionFromMemory(&Version, Data, size_t(Size)) != TINYEXR_SUCCESS || Version.tiled || Version.multipart || Version.non_image || !IsHeaderSafeForLibrary(Data, Size))
	{
		return false;
	}
	const char* Error = nullptr;
	const int Result = ParseEXRHeaderFromMemory(&Scope.Header, &Version, Data, size_t(Size), &Error);
	ReleaseError(Error);
	if (Result != TINYEXR_SUCCESS)
	{
		return false;
	}
	const EXRHeader& Header = Scope.Header;
	const int64 Width = int64(Header.data_window.max_x) - Header.data_window.min_x + 1;
	const int64 Height = int64(Header.data_window.max_y) - Header.data_window.min_y + 1;
	if (!AreDimensionsAllowed(Width, Height) || Header.num_channels <= 0 || Header.tiled)
	{
		return false;
	}
	for (int32 Index = 0; Index < Header.num_channels; ++Index)
	{
		const EXRChannelInfo& Channel = Header.channels[Index];
		// The library asserts on pixel types it does not know, so unknown ones never reach it.
		const int PixelType = Header.pixel_types[Index];
		if (Channel.x_sampling > 1 || Channel.y_sampling > 1 || (PixelType != TINYEXR_PIXELTYPE_UINT && PixelType != TINYEXR_PIXELTYPE_HALF && PixelType != TINYEXR_PIXELTYPE_FLOAT))
		{
			return false;
		}
		const char* Name = Channel.name;
		int32* Slot = nullptr;
		if (std::strcmp(Name, "R") == 0)
		{
			Slot = &OutChannels.R;
		}
		else if (std::strcmp(Name, "G") == 0)
		{
			Slot = &OutChannels.G;
		}
		else if (std::strcmp(Name, "B") == 0)
		{
			Slot = &OutChannels.B;
		}
		else if (std::strcmp(Name, "A") == 0)
		{
			Slot = &OutChannels.A;
		}
		else if (std::strcmp(Name, "Y") == 0)
		{
			Slot = &OutChannels.Y;
		}
		if (Slot != nullptr)
		{
			*Slot = Index;
			OutChannels.bAllHalf = OutChannels.bAllHalf && Header.pixel_types[Index] == TINYEXR_PIXELTYPE_HALF;
		}
	}
	if (OutChannels.R < 0 && OutChannels.G < 0 && OutChannels.B < 0 && OutChannels.Y < 0)
	{
		return false;
	}
	// The offset table and the chunk headers alone take this much; a forged height on a short file fails here.
	const int64 Chunks = (Height + LinesPerChunk(Header.compression_type) - 1) / LinesPerChunk(Header.compression_type);
	if (Size < 8 + int64(Header.header_len) + Chunks * 16)
	{
		return false;
	}
	OutWidth = int32(Width);
	OutHeight = int32(Height);
	Scope.bParsed = true;
	return true;
}

float ReadChannel(const EXRImage& Image, const EXRHeader& Header, int32 Channel, size_t Index, float Default)
{
	if (Channel < 0)
	{
		return Default;
	}
	if (Header.requested_pixel_types[Channel] == TINYEXR_PIXELTYPE_UINT)
	{
		return float(reinterpret_cast<const uint32*>(Image.images[Channel])[Index]);
	}
	return reinterpret_cast<const float*>(Image.images[Channel])[Index];
}
} // namespace

bool FExrImageWrapper::ParseHeader(const uint8* Data, int64 Size, FImageHeaderInfo& OutHeader)
{
	try
	{
		FExrHeaderScope Scope;
		FExrChannels Channels;
		if (!ParseExrHeader(Data, Size, Scope, Channels, OutHeader.Width, OutHeader.Height))
		{
			return false;
		}
		const bool bGrayOnly = Channels.Y >= 0 && Channels.R < 0 && Channels.G < 0 && Channels.B < 0;
		OutHeader.Format = bGrayOnly ? ERGBFormat::GrayF : ERGBFormat::RGBAF;
		OutHeader.BitDepth = Channels.bAllHalf ? 16 : 32;
		return true;
	}
	catch (...)
	{
		// tinyexr is C++ inside and may throw (allocation failure); nothing crosses this API.
		return false;
	}
}

bool FExrImageWrapper::Decode(const uint8* Data, int64 Size, const FImageHeaderInfo& InHeader, FRawImage& OutImage)
{
	try
	{
		FExrHeaderScope Scope;
		FExrChannels Channels;
		int32 Width = 0;
		int32 Height = 0;
		if (!ParseExrHeader(Data, Size, Scope, Channels, Width, Height))
		{
			return false;
		}
		for (int32 Index = 0; Index < Scope.Header.num_channels; ++Index)
		{
			if (Scope.Header.pixel_types[Index] == TINYEXR_PIXELTYPE_HALF)
			{
				Scope.Header.requested_pixel_types[Index] = TINYEXR_PIXELTYPE_FLOAT;
			}
		}
		FExrImageScope ImageScope;
		// tinyexr sets the channel count only on success but frees per channel on failure; preset it so a failed load frees everything.
		ImageScope.Image.num_channels = Scope.Header.num_channels;
		const char* Error = nullptr;
		const int Result = LoadEXRImageFromMemory(&ImageScope.Image, &Scope.Header, Data, size_t(Size), &Error);
		ReleaseError(Error);
		ImageScope.bLoaded = (Result == TINYEXR_SUCCESS);
		const EXRImage& Image = ImageScope.Image;
		if (Result != TINYEXR_SUCCESS || Image.images == nullptr || Image.width != Width || Image.height != Height)
		{
			return false;
		}

		const bool bGrayOnly = Channels.Y >= 0 && Channels.R < 0 && Channels.G < 0 && Channels.B < 0;
		const size_t PixelCount = size_t(Width) * size_t(Height);
		OutImage.Width = Width;
		OutImage.Height = Height;
		OutImage.BitDepth = 32;
		OutImage.Format = bGrayOnly ? ERGBFormat::GrayF : ERGBFormat::RGBAF;
		OutImage.Pixels.resize(PixelCount * (bGrayOnly ? 4 : 16));
		float* Out = reinterpret_cast<float*>(OutImage.Pixels.data());
		for (size_t Index = 0; Index < PixelCount; ++Index)
		{
			if (bGrayOnly)
			{
				Out[Index] = ReadChannel(Image, Scope.Header, Channels.Y, Index, 0.0f);
				continue;
			}
			// Luminance alone with partial colour is unusual; a missing colour channel reads as the luminance if there is one, else zero.
			const float Fallback = ReadChannel(Image, Scope.Header, Channels.Y, Index, 0.0f);
			Out[Index * 4 + 0] = ReadChannel(Image, Scope.Header, Channels.R, Index, Fallback);
			Out[Index * 4 + 1] = ReadChannel(Image, Scope.Header, Channels.G, Index, Fallback);
			Out[Index * 4 + 2] = ReadChannel(Image, Scope.Header, Channels.B, Index, Fallback);
			Out[Index * 4 + 3] = ReadChannel(Image, Scope.Header, Channels.A, Index, 1.0f);
		}
		return true;
	}
	catch (...)
	{
		OutImage.Reset();
		return false;
	}
}

bool FExrImageWrapper::Encode(const FRawImage& Image, int32 Quality, std::vector<uint8>& OutData)
{
	const bool bHalf = Image.BitDepth == 16 && (Image.Format == ERGBFormat::RGBAF || Image.Format == ERGBFormat::GrayF);
	FRawImage Floats;
	if (!ConvertImage(Image, ERGBFormat::RGBAF, 32, Floats))
	{
		return false;
	}
	try
	{
		const size_t PixelCount = size_t(Image.Width) * size_t(Image.Height);
		// Readers expect channels sorted by name.
		std::vector<float> Planes[4];
		const int32 SourceChannel[4] = {3, 2, 1, 0};
		const char* Names[4] = {"A", "B", "G", "R"};
		const float* Source = reinterpret_cast<const float*>(Floats.Pixels.data());
		unsigned char* PlanePointers[4];
		for (int32 Channel = 0; Channel < 4; ++Channel)
		{
			Planes[Channel].resize(PixelCount);
			for (size_t Index = 0; Index < PixelCount; ++Index)
			{
				Planes[Channel][Index] = Source[Index * 4 + SourceChannel[Channel]];
			}
			PlanePointers[Channel] = reinterpret_cast<unsigned char*>(Planes[Channel].data());
		}

		EXRImage ExrImage;
		InitEXRImage(&ExrImage);
		ExrImage.num_channels = 4;
		ExrImage.images = PlanePointers;
		ExrImage.width = Image.Width;
		ExrImage.height = Image.Height;

		EXRHeader Header;
		InitEXRHeader(&Header);
		EXRChannelInfo ChannelInfos[4];
		int PixelTypes[4];
		int RequestedTypes[4];
		std::memset(ChannelInfos, 0, sizeof(ChannelInfos));
		for (int32 Channel = 0; Channel < 4; ++Channel)
		{
			std::strncpy(ChannelInfos[Channel].name, Names[Channel], sizeof(ChannelInfos[Channel].name) - 1);
			PixelTypes[Channel] = TINYEXR_PIXELTYPE_FLOAT;
			RequestedTypes[Channel] = bHalf ? TINYEXR_PIXELTYPE_HALF : TINYEXR_PIXELTYPE_FLOAT;
		}
		Header.num_channels = 4;
		Header.channels = ChannelInfos;
		Header.pixel_types = PixelTypes;
		Header.requested_pixel_types = RequestedTypes;
		Header.compression_type = (Quality == int32(EImageCompressionQuality::Uncompressed)) ? TINYEXR_COMPRESSIONTYPE_NONE : TINYEXR_COMPRESSIONTYPE_ZIP;

		unsigned char* Memory = nullptr;
		const char* Error = nullptr;
		const size_t Written = SaveEXRImageToMemory(&ExrImage, &Header, &Memory, &Error);
		ReleaseError(Error);
		// The header and image point at local arrays; they are not freed through tinyexr.
		if (Written == 0 || Memory == nullptr)
		{
			std::free(Memory);
			return false;
		}
		OutData.assign(Memory, Memory + Written);
		std::free(Memory);
		return true;
	}
	catch (...)
	{
		return false;
	}
}
