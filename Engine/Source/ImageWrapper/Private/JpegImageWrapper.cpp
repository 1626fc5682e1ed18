#include "JpegImageWrapper.h"
#include "IImageWrapperModule.h"

#include <cstdio>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

using namespace ImageWrapperPrivate;

namespace
{
// Even the emptiest baseline block costs a bit per component, so a file of N bytes cannot describe much more than N * 512
// pixels; the margin leaves room for arithmetic coding of flat images.
constexpr int64 MaxPixelsPerByte = 2048;
// Progressive files with thousands of tiny scans take minutes to decode; real encoders write about ten.
constexpr int MaxScans = 500;
constexpr long MaxDecoderMemory = 1024L * 1024L * 1024L;

// libjpeg reports errors through a callback that must not return; it jumps back to the driving function.
// Objects with destructors live in the caller's context, so the jump skips none.
struct FJpegErrorManager
{
	jpeg_error_mgr Base;
	jmp_buf JumpBuffer;
};

void OnJpegError(j_common_ptr Info)
{
	if (UE_LOG_ACTIVE(LogImageWrapper, Verbose))
	{
		char Message[JMSG_LENGTH_MAX] = {};
		(*Info->err->format_message)(Info, Message);
		LogLibraryMessage(TEXT("libjpeg"), Message);
	}
	FJpegErrorManager* Errors = reinterpret_cast<FJpegErrorManager*>(Info->err);
	longjmp(Errors->JumpBuffer, 1);
}

void OnJpegMessage(j_common_ptr Info, int Level)
{
	// A file that ends early decodes as gray filler after a warning: treat it as the corrupt file it is.
	if (Level < 0 && Info->err->msg_code == JWRN_JPEG_EOF)
	{
		OnJpegError(Info);
	}
}

void OnJpegProgress(j_common_ptr Info)
{
	if (Info->is_decompressor)
	{
		j_decompress_ptr Decompress = reinterpret_cast<j_decompress_ptr>(Info);
		if (Decompress->input_scan_number > MaxScans)
		{
			OnJpegError(Info);
		}
	}
}

struct FJpegReadContext
{
	const uint8* Data = nullptr;
	size_t Size = 0;
	bool bHeaderOnly = false;
	std::vector<uint8>* Pixels = nullptr;
	std::vector<uint8> CmykRow;
	int32 Width = 0;
	int32 Height = 0;
	int32 Components = 0;
	J_COLOR_SPACE ColorSpace = JCS_UNKNOWN;
	bool bAdobe = false;
};

void InstallHandlers(FJpegErrorManager& Errors)
{
	jpeg_std_error(&Errors.Base);
	Errors.Base.error_exit = OnJpegError;
	Errors.Base.emit_message = OnJpegMessage;
	Errors.Base.output_message = [](j_common_ptr) {};
}

bool ReadJpegWithLibjpeg(FJpegReadContext& Context)
{
	jpeg_decompress_struct Info;
	FJpegErrorManager Errors;
	jpeg_progress_mgr Progress;
	std::memset(&Info, 0, sizeof(Info));
	InstallHandlers(Errors);
	Info.err = &Errors.Base;
	if (setjmp(Errors.JumpBuffer))
	{
		jpeg_destroy_decompress(&Info);
		return false;
	}
	jpeg_create_decompress(&Info);
	Info.mem->max_memory_to_use = MaxDecoderMemory;
	Progress.progress_monitor = OnJpegProgress;
	Info.progress = &Progress;
	jpeg_mem_src(&Info, Context.Data, static_cast<unsigned long>(Context.Size));
	if (jpeg_read_header(&Info, TRUE) != JPEG_HEADER_OK)
	{
		jpeg_destroy_decompress(&Info);
		return false;
	}
	Context.Width = int32(Info.image_width);
	Context.Height = int32(Info.image_height);
	Context.Components = Info.num_components;
	Context.ColorSpace = Info.jpeg_color_space;
	Context.bAdobe = Info.saw_Adobe_marker;
	if (Context.bHeaderOnly || !AreDimensionsAllowed(Info.image_width, Info.image_height))
	{
		jpeg_destroy_decompress(&Info);
		return Context.bHeaderOnly;
	}

	const bool bCmyk = (Info.jpeg_color_space == JCS_CMYK || Info.jpeg_color_space == JCS_YCCK);
	if (Info.num_components == 1)
	{
		Info.out_color_space = JCS_GRAYSCALE;
	}
	else if (bCmyk)
	{
		Info.out_color_space = JCS_CMYK;
	}
	else
	{
		Info.out_color_space = JCS_EXT_RGBA;
	}
	jpeg_start_decompress(&Info);
	const size_t OutChannels = (Info.num_components == 1) ? 1 : 4;
	if (Info.output_width != Info.image_width || Info.output_height != Info.image_height || size_t(Info.output_components) != OutChannels)
	{
		jpeg_destroy_decompress(&Info);
		return false;
	}
	const size_t RowBytes = size_t(Info.output_width) * OutChannels;
	if (bCmyk)
	{
		Context.CmykRow.resize(RowBytes);
	}
	while (Info.output_scanline < Info.output_height)
	{
		// Grow as rows arrive, so a forged height on a short file fails before the whole image is allocated.
		const size_t RowIndex = Info.output_scanline;
		Context.Pixels->resize((RowIndex + 1) * RowBytes);
		uint8* Target = Context.Pixels->data() + RowIndex * RowBytes;
		JSAMPROW Row = bCmyk ? Context.CmykRow.data() : Target;
		if (jpeg_read_scanlines(&Info, &Row, 1) != 1)
		{
			jpeg_destroy_decompress(&Info);
			return false;
		}
		if (bCmyk)
		{
			// Adobe writers store CMYK inverted, which is what nearly every CMYK JPEG in the wild is.
			for (size_t X = 0; X < Info.output_width; ++X)
			{
				const uint8* Cmyk = Context.CmykRow.data() + X * 4;
				const int C = Context.bAdobe ? Cmyk[0] : 255 - Cmyk[0];
				const int M = Context.bAdobe ? Cmyk[1] : 255 - Cmyk[1];
				const int Y = Context.bAdobe ? Cmyk[2] : 255 - Cmyk[2];
				const int K = Context.bAdobe ? Cmyk[3] : 255 - Cmyk[3];
				Target[X * 4 + 0] = uint8((C * K + 127) / 255);
				Target[X * 4 + 1] = uint8((M * K + 127) / 255);
				Target[X * 4 + 2] = uint8((Y * K + 127) / 255);
				Target[X * 4 + 3] = 255;
			}
		}
	}
	jpeg_finish_decompress(&Info);
	jpeg_destroy_decompress(&Info);
	return true;
}

struct FJpegWriteContext
{
	unsigned char* Buffer = nullptr;
	unsigned long Size = 0;
};

bool WriteJpegWithLibjpeg(const FRawImage& Image, int Quality, FJpegWriteContext& Context)
{
	jpeg_compress_struct Info;
	FJpegErrorManager Errors;
	std::memset(&Info, 0, sizeof(Info));
	InstallHandlers(Errors);
	Info.err = &Errors.Base;
	if (setjmp(Errors.JumpBuffer))
	{
		jpeg_destroy_compress(&Info);
		return false;
	}
	jpeg_create_compress(&Info);
	jpeg_mem_dest(&Info, &Context.Buffer, &Context.Size);
	Info.image_width = JDIMENSION(Image.Width);
	Info.image_height = JDIMENSION(Image.Height);
	const bool bGray = (Image.Format == ERGBFormat::Gray);
	Info.input_components = bGray ? 1 : 4;
	Info.in_color_space = bGray ? JCS_GRAYSCALE : (Image.Format == ERGBFormat::BGRA ? JCS_EXT_BGRA : JCS_EXT_RGBA);
	jpeg_set_defaults(&Info);
	jpeg_set_quality(&Info, Quality, TRUE);
	jpeg_start_compress(&Info, TRUE);
	const size_t RowBytes = size_t(Image.Width) * size_t(Info.input_components);
	while (Info.next_scanline < Info.image_height)
	{
		// libjpeg's row type is not const, though compressing only reads the rows.
		JSAMPROW Row = const_cast<JSAMPROW>(Image.Pixels.data() + size_t(Info.next_scanline) * RowBytes);
		jpeg_write_scanlines(&Info, &Row, 1);
	}
	jpeg_finish_compress(&Info);
	jpeg_destroy_compress(&Info);
	return true;
}
} // namespace

bool FJpegImageWrapper::ParseHeader(const uint8* Data, int64 Size, FImageHeaderInfo& OutHeader)
{
	if (Size < 4 || Data[0] != 0xFF || Data[1] != 0xD8 || Data[2] != 0xFF)
	{
		return false;
	}
	FJpegReadContext Context;
	Context.Data = Data;
	Context.Size = size_t(Size);
	Context.bHeaderOnly = true;
	if (!ReadJpegWithLibjpeg(Context) || !AreDimensionsAllowed(Context.Width, Context.Height))
	{
		return false;
	}
	if (Context.Components != 1 && Context.Components != 3 && Context.Components != 4)
	{
		return false;
	}
	if (int64(Context.Width) * Context.Height > Size * MaxPixelsPerByte)
	{
		return false;
	}
	OutHeader.Width = Context.Width;
	OutHeader.Height = Context.Height;
	OutHeader.BitDepth = 8;
	OutHeader.Format = (Context.Components == 1) ? ERGBFormat::Gray : ERGBFormat::RGBA;
	return true;
}

bool FJpegImageWrapper::Decode(const uint8* Data, int64 Size, const FImageHeaderInfo& InHeader, FRawImage& OutImage)
{
	FJpegReadContext Context;
	Context.Data = Data;
	Context.Size = size_t(Size);
	Context.Pixels = &OutImage.Pixels;
	if (!ReadJpegWithLibjpeg(Context))
	{
		OutImage.Reset();
		return false;
	}
	OutImage.Width = Context.Width;
	OutImage.Height = Context.Height;
	OutImage.Format = (Context.Components == 1) ? ERGBFormat::Gray : ERGBFormat::RGBA;
	OutImage.BitDepth = 8;
	return true;
}

bool FJpegImageWrapper::Encode(const FRawImage& Image, int32 Quality, std::vector<uint8>& OutData)
{
	const bool bDirect = Image.BitDepth == 8 && (bGrayscale ? Image.Format == ERGBFormat::Gray : (Image.Format == ERGBFormat::RGBA || Image.Format == ERGBFormat::BGRA || Image.Format == ERGBFormat::Gray));
	FRawImage Converted;
	const FRawImage* Source = &Image;
	if (!bDirect)
	{
		const ERGBFormat Target = (bGrayscale || Image.Format == ERGBFormat::Gray || Image.Format == ERGBFormat::GrayF) ? ERGBFormat::Gray : ERGBFormat::RGBA;
		if (!ConvertImage(Image, Target, 8, Converted))
		{
			return false;
		}
		Source = &Converted;
	}
	int ClampedQuality = (Quality > 100) ? 100 : Quality;
	if (Quality <= int32(EImageCompressionQuality::Default))
	{
		ClampedQuality = 85;
	}
	else if (Quality == int32(EImageCompressionQuality::Uncompressed))
	{
		ClampedQuality = 100;
	}
	FJpegWriteContext Context;
	const bool bWritten = WriteJpegWithLibjpeg(*Source, ClampedQuality, Context);
	if (bWritten && Context.Buffer != nullptr && Context.Size > 0)
	{
		OutData.assign(Context.Buffer, Context.Buffer + Context.Size);
	}
	// jpeg_mem_dest allocates with malloc and leaves freeing to the caller, even after an error.
	std::free(Context.Buffer);
	return bWritten && !OutData.empty();
}
