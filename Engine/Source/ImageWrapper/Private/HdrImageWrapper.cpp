/*
 * Reads and writes Radiance HDR images, which store R, G, B, E in the file and are held as BGRE in
 * memory. ParseLayout checks the text header and resolution line for both ParseHeader and Decode;
 * Decode then reads scanlines one after another, with Offset carrying the position from each to
 * the next, and places the pixels according to the axis order and signs. Encode converts other
 * formats to BGRE first and writes rows from top to bottom, run-length coded when the width allows
 * it.
 */
#include "HdrImageWrapper.h"
#include "IImageWrapperModule.h"

#include <cstdio>
#include <cstring>
#include <string_view>

using namespace ImageWrapperPrivate;

namespace
{
// A header is a few short lines; anything longer is not a Radiance file.
constexpr int64 MaxHeaderBytes = 64 * 1024;
// Scanlines outside these lengths are stored flat. The upper bound is the largest length that fits
// the 15 bits available in the scanline marker.
constexpr int32 MinRunLengthWidth = 8;
constexpr int32 MaxRunLengthWidth = 0x7FFF;

// Width and Height describe the image even when the scanlines are columns. DataOffset is the first
// byte after the resolution line.
struct FHdrLayout
{
	int32 Width = 0;
	int32 Height = 0;
	// The first axis in the resolution line is the one scanlines step along: Y for the usual row order.
	bool bRowMajor = true;
	bool bTopDown = true;
	bool bLeftToRight = true;
	int64 DataOffset = 0;
};

// On success OutLine points into Data, without the line feed, and Offset is just past it. Fails
// when the data or MaxHeaderBytes runs out before a line feed.
bool ReadLine(const uint8* Data, int64 Size, int64& Offset, std::string_view& OutLine)
{
	const int64 Start = Offset;
	while (Offset < Size && Offset - Start < MaxHeaderBytes)
	{
		if (Data[Offset] == '\n')
		{
			OutLine = std::string_view(reinterpret_cast<const char*>(Data + Start), size_t(Offset - Start));
			++Offset;
			return true;
		}
		++Offset;
	}
	return false;
}

// Consumes one axis from the front of Text, so a second call continues with the next. "-Y 512 +X
// 768" yields '-', 'Y', 512 and leaves " +X 768".
bool ParseAxis(std::string_view& Text, char& OutSign, char& OutAxis, int64& OutValue)
{
	while (!Text.empty() && Text.front() == ' ')
	{
		Text.remove_prefix(1);
	}
	if (Text.size() < 2 || (Text[0] != '+' && Text[0] != '-') || (Text[1] != 'X' && Text[1] != 'Y'))
	{
		return false;
	}
	OutSign = Text[0];
	OutAxis = Text[1];
	Text.remove_prefix(2);
	while (!Text.empty() && Text.front() == ' ')
	{
		Text.remove_prefix(1);
	}
	OutValue = 0;
	int32 Digits = 0;
	while (!Text.empty() && Text.front() >= '0' && Text.front() <= '9')
	{
		// Nine digits already exceed every allowed dimension; stopping here keeps the value from overflowing.
		if (++Digits > 9)
		{
			return false;
		}
		OutValue = OutValue * 10 + (Text.front() - '0');
		Text.remove_prefix(1);
	}
	return Digits > 0;
}

// Lower bound for the stored size of one scanline. For 1024 pixels each plane needs at least 9
// runs, giving 4 + 4 * 2 * 9 = 76 bytes instead of 4096 flat ones.
int64 MinScanlineBytes(int64 Length)
{
	if (Length < MinRunLengthWidth || Length > MaxRunLengthWidth)
	{
		return 4 * Length;
	}
	// Four component planes, each at best runs of 127 values in two bytes, after the four-byte scanline marker.
	const int64 RunLength = 4 + 4 * 2 * ((Length + 126) / 127);
	return RunLength < 4 * Length ? RunLength : 4 * Length;
}

bool ParseLayout(const uint8* Data, int64 Size, FHdrLayout& OutLayout)
{
	int64 Offset = 0;
	std::string_view Line;
	if (!ReadLine(Data, Size, Offset, Line) || !(Line.starts_with("#?RADIANCE") || Line.starts_with("#?RGBE")))
	{
		return false;
	}
	bool bBlankSeen = false;
	// ReadLine limits a single line only; the Offset test also stops a header made of many short
	// lines.
	while (Offset < MaxHeaderBytes && ReadLine(Data, Size, Offset, Line))
	{
		if (!Line.empty() && Line.back() == '\r')
		{
			Line.remove_suffix(1);
		}
		if (Line.empty())
		{
			bBlankSeen = true;
			break;
		}
		// XYZE pixels are a different colour space, which the rest of the engine would misread as RGB.
		if (Line.starts_with("FORMAT=") && Line != "FORMAT=32-bit_rle_rgbe")
		{
			return false;
		}
	}
	if (!bBlankSeen || !ReadLine(Data, Size, Offset, Line))
	{
		return false;
	}
	char FirstSign, FirstAxis, SecondSign, SecondAxis;
	int64 FirstValue, SecondValue;
	// Naming the same axis twice would leave the other dimension unknown. Text after the second
	// number, such as a carriage return, is ignored.
	if (!ParseAxis(Line, FirstSign, FirstAxis, FirstValue) || !ParseAxis(Line, SecondSign, SecondAxis, SecondValue) || FirstAxis == SecondAxis)
	{
		return false;
	}
	// "-Y 512 +X 768" means 512 rows of 768 pixels, while "+X 768 -Y 512" means 768 columns of 512
	// pixels; both are 768 wide and 512 high.
	const bool bRowMajor = (FirstAxis == 'Y');
	const int64 Width = bRowMajor ? SecondValue : FirstValue;
	const int64 Height = bRowMajor ? FirstValue : SecondValue;
	if (!AreDimensionsAllowed(Width, Height))
	{
		return false;
	}
	const char YSign = bRowMajor ? FirstSign : SecondSign;
	const char XSign = bRowMajor ? SecondSign : FirstSign;
	const int64 ScanlineCount = bRowMajor ? Height : Width;
	const int64 ScanlineLength = bRowMajor ? Width : Height;
	// Refuses a large size announced by a short file before Decode allocates the pixels.
	if (Size - Offset < ScanlineCount * MinScanlineBytes(ScanlineLength))
	{
		return false;
	}
	OutLayout.Width = int32(Width);
	OutLayout.Height = int32(Height);
	OutLayout.bRowMajor = bRowMajor;
	// -Y: the first scanline is the top one, because Radiance's Y axis points up.
	OutLayout.bTopDown = (YSign == '-');
	OutLayout.bLeftToRight = (XSign == '+');
	OutLayout.DataOffset = Offset;
	return true;
}

// Reads one scanline into Scanline (Length pixels of R, G, B, E); false on data that ends early or runs that overflow the line.
bool ReadScanline(const uint8* Data, int64 Size, int64& Offset, int32 Length, uint8* Scanline)
{
	// A run-length scanline starts with 2, 2 and a length whose top bit is clear. Anything else is
	// taken as flat pixels.
	const bool bRunLength = Length >= MinRunLengthWidth && Length <= MaxRunLengthWidth && Size - Offset >= 4 && Data[Offset] == 2 && Data[Offset + 1] == 2 && (Data[Offset + 2] & 0x80) == 0;
	if (!bRunLength)
	{
		const int64 Bytes = int64(Length) * 4;
		if (Size - Offset < Bytes)
		{
			return false;
		}
		std::memcpy(Scanline, Data + Offset, size_t(Bytes));
		Offset += Bytes;
		return true;
	}
	// The length is stored high byte first, so 1024 is 4, 0. It has to agree with the resolution
	// line.
	if (((int32(Data[Offset + 2]) << 8) | Data[Offset + 3]) != Length)
	{
		return false;
	}
	Offset += 4;
	// The components come as four separate planes, R, G, B, E; each fills every fourth byte of
	// Scanline.
	for (int32 Component = 0; Component < 4; ++Component)
	{
		int32 X = 0;
		while (X < Length)
		{
			if (Offset >= Size)
			{
				return false;
			}
			const int32 Code = Data[Offset++];
			// Codes above 128 repeat the next byte: 131, 7 gives three sevens. Codes 1 to 128
			// announce that many literal bytes.
			if (Code > 128)
			{
				const int32 Count = Code - 128;
				// Scanline holds exactly Length pixels, so the count is checked before anything is
				// written.
				if (Offset >= Size || X + Count > Length)
				{
					return false;
				}
				const uint8 Value = Data[Offset++];
				for (int32 Index = 0; Index < Count; ++Index)
				{
					Scanline[(X + Index) * 4 + Component] = Value;
				}
				X += Count;
			}
			else
			{
				const int32 Count = Code;
				// A zero count would produce no pixels, so it is treated as damaged data.
				if (Count == 0 || X + Count > Length || Size - Offset < Count)
				{
					return false;
				}
				for (int32 Index = 0; Index < Count; ++Index)
				{
					Scanline[(X + Index) * 4 + Component] = Data[Offset + Index];
				}
				Offset += Count;
				X += Count;
			}
		}
	}
	return true;
}
} // namespace

namespace
{
// Counts equal bytes from Start, up to Limit. Start must be below Length; the result is then at
// least 1.
int32 CountRun(const uint8* Plane, int32 Length, int32 Start, int32 Limit)
{
	int32 Run = 1;
	while (Start + Run < Length && Run < Limit && Plane[Start + Run] == Plane[Start])
	{
		++Run;
	}
	return Run;
}

// Writes one component plane in the form ReadScanline expects. The bytes 5 5 5 5 5 9 8 become 133,
// 5 for the run and 2, 9, 8 for the literals.
void AppendRunLengthPlane(const uint8* Plane, int32 Length, std::vector<uint8>& Out)
{
	// Runs shorter than four cost more as runs than as literals.
	constexpr int32 MinRun = 4;
	int32 X = 0;
	while (X < Length)
	{
		// At most 127, because 128 + 127 is the largest value the code byte can hold.
		const int32 Run = CountRun(Plane, Length, X, 127);
		if (Run >= MinRun)
		{
			Out.push_back(uint8(128 + Run));
			Out.push_back(Plane[X]);
			X += Run;
			continue;
		}
		const int32 Start = X;
		// Literals end at 128 bytes or where a run of MinRun begins. The test above has ruled out
		// such a run at the first byte, so at least one is taken and the count written is not
		// zero.
		while (X < Length && X - Start < 128 && CountRun(Plane, Length, X, MinRun) < MinRun)
		{
			++X;
		}
		Out.push_back(uint8(X - Start));
		Out.insert(Out.end(), Plane + Start, Plane + X);
	}
}
} // namespace

bool FHdrImageWrapper::ParseHeader(const uint8* Data, int64 Size, FImageHeaderInfo& OutHeader)
{
	FHdrLayout Layout;
	if (!ParseLayout(Data, Size, Layout))
	{
		return false;
	}
	OutHeader.Width = Layout.Width;
	OutHeader.Height = Layout.Height;
	OutHeader.Format = ERGBFormat::BGRE;
	OutHeader.BitDepth = 8;
	return true;
}

// Parses the layout again, since placing the pixels takes the axis order, the signs and the data
// offset.
bool FHdrImageWrapper::Decode(const uint8* Data, int64 Size, const FImageHeaderInfo& InHeader, FRawImage& OutImage)
{
	FHdrLayout Layout;
	if (!ParseLayout(Data, Size, Layout))
	{
		return false;
	}
	const int32 ScanlineCount = Layout.bRowMajor ? Layout.Height : Layout.Width;
	const int32 ScanlineLength = Layout.bRowMajor ? Layout.Width : Layout.Height;
	std::vector<uint8> Scanline(size_t(ScanlineLength) * 4);
	OutImage.Width = Layout.Width;
	OutImage.Height = Layout.Height;
	OutImage.Format = ERGBFormat::BGRE;
	OutImage.BitDepth = 8;
	OutImage.Pixels.assign(size_t(Layout.Width) * size_t(Layout.Height) * 4, 0);

	int64 Offset = Layout.DataOffset;
	for (int32 Line = 0; Line < ScanlineCount; ++Line)
	{
		if (!ReadScanline(Data, Size, Offset, ScanlineLength, Scanline.data()))
		{
			OutImage.Reset();
			return false;
		}
		for (int32 Index = 0; Index < ScanlineLength; ++Index)
		{
			// Along is the column and Across the row before mirroring. In an image 4 wide stored
			// right to left, the pixel at Along 0 lands at X 3.
			const int32 Along = Layout.bRowMajor ? Index : Line;
			const int32 Across = Layout.bRowMajor ? Line : Index;
			const int32 X = Layout.bLeftToRight ? Along : Layout.Width - 1 - Along;
			const int32 Y = Layout.bTopDown ? Across : Layout.Height - 1 - Across;
			const uint8* In = Scanline.data() + size_t(Index) * 4;
			uint8* Out = OutImage.Pixels.data() + (size_t(Y) * size_t(Layout.Width) + size_t(X)) * 4;
			// Swaps red and blue from the file's order to BGRE; the shared exponent stays last.
			Out[0] = In[2];
			Out[1] = In[1];
			Out[2] = In[0];
			Out[3] = In[3];
		}
	}
	return true;
}

bool FHdrImageWrapper::Encode(const FRawImage& Image, int32 Quality, std::vector<uint8>& OutData)
{
	FRawImage Converted;
	const FRawImage* Source = &Image;
	// An image already in BGRE is read in place, without a converted copy.
	if (Image.Format != ERGBFormat::BGRE)
	{
		if (!ConvertImage(Image, ERGBFormat::BGRE, 8, Converted))
		{
			return false;
		}
		Source = &Converted;
	}
	char Header[128];
	// "-Y" before "+X" declares rows from top to bottom and left to right, the order in which the
	// loop below writes them.
	const int HeaderLength = std::snprintf(Header, sizeof(Header), "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y %d +X %d\n", Image.Height, Image.Width);
	OutData.assign(Header, Header + HeaderLength);
	// Reserves room for the flat pixels and a four-byte marker per row.
	OutData.reserve(OutData.size() + Source->Pixels.size() + size_t(Image.Height) * 4);
	std::vector<uint8> Plane(size_t(Image.Width));
	const bool bRunLength = Image.Width >= MinRunLengthWidth && Image.Width <= MaxRunLengthWidth;
	for (int32 Y = 0; Y < Image.Height; ++Y)
	{
		const uint8* Row = Source->Pixels.data() + size_t(Y) * size_t(Image.Width) * 4;
		if (!bRunLength)
		{
			for (int32 X = 0; X < Image.Width; ++X)
			{
				const uint8 Rgbe[4] = {Row[X * 4 + 2], Row[X * 4 + 1], Row[X * 4], Row[X * 4 + 3]};
				OutData.insert(OutData.end(), Rgbe, Rgbe + 4);
			}
			continue;
		}
		// Run-length scanlines whenever the width allows them: a flat line starting with 2, 2 would read as a run-length marker.
		const uint8 Marker[4] = {2, 2, uint8(Image.Width >> 8), uint8(Image.Width & 0xFF)};
		OutData.insert(OutData.end(), Marker, Marker + 4);
		// Indexed by the file's component order: R is at byte 2 of a BGRE pixel, G at 1, B at 0
		// and E at 3.
		static constexpr int32 BgreToRgbe[4] = {2, 1, 0, 3};
		for (int32 Component = 0; Component < 4; ++Component)
		{
			for (int32 X = 0; X < Image.Width; ++X)
			{
				Plane[X] = Row[X * 4 + BgreToRgbe[Component]];
			}
			// Each plane is coded separately, so runs end at the end of the row, as ReadScanline
			// requires.
			AppendRunLengthPlane(Plane.data(), Image.Width, OutData);
		}
	}
	return true;
}
