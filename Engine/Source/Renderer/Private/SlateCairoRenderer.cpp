/*
 * Paints a list of Slate draw elements into an image with cairo and returns it as straight-alpha
 * pixels. DrawWindow sorts the elements by layer, then sets clip and transform for each and paints
 * it by type, between a cairo_save and a cairo_restore that keep such state from reaching the next
 * element. Brush images come from two caches in FImpl: textures last for one DrawWindow call,
 * style files for the life of the renderer. Font faces are shared by the whole process behind a
 * lock. Colours are turned from linear to sRGB before cairo sees them, so blending takes place on
 * display values.
 */
#include "SlateCairoRenderer.h"

#include "Engine/Texture2D.h"
#include "HAL/CriticalSection.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "Misc/ScopeLock.h"
#include "Misc/Paths.h"
#include "Rendering/DrawElements.h"
#include "Styling/SlateBrush.h"
#include "Algo/StableSort.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
/** Cairo takes display (sRGB) values; the engine's colours are linear. */
void SetColor(cairo_t* Cairo, const FLinearColor& Linear, ESlateDrawEffect Effects)
{
	FLinearColor Color = Linear;
	if (EnumHasAnyFlags(Effects, ESlateDrawEffect::DisabledEffect))
	{
		// Disabled: greyed and faded, as the engine shows it.
		const float Grey = Color.R * 0.3f + Color.G * 0.59f + Color.B * 0.11f;
		// The weights add up to 1, so white stays white. Pure opaque red becomes a linear grey of
		// 0.3 with alpha 0.45.
		Color = FLinearColor(Grey, Grey, Grey, Color.A * 0.45f);
	}
	const FColor Display = Color.ToFColor(true);
	// Alpha is not gamma encoded, so it comes from the linear colour and not from the 8-bit one.
	cairo_set_source_rgba(Cairo, Display.R / 255.0, Display.G / 255.0, Display.B / 255.0, FMath::Clamp(Color.A, 0.0f, 1.0f));
}

// Replaces the whole matrix, so drawing afterwards is in the element's local units. Origin is
// subtracted after the transform, in window space: with scale 2, translation (110, 60) and origin
// (100, 50), the local point (5, 5) lands on (20, 20).
void SetTransform(cairo_t* Cairo, const FSlateRenderTransform& Transform, const FVector2D& Origin)
{
	const FVector2D Translation = Transform.GetTranslation() - Origin;
	const FVector2D X = Transform.TransformVector(FVector2D(1, 0));
	const FVector2D Y = Transform.TransformVector(FVector2D(0, 1));
	// Cairo takes the matrix by columns: the image of the X axis, that of the Y axis, then the
	// translation.
	cairo_matrix_t Matrix;
	cairo_matrix_init(&Matrix, X.X, X.Y, Y.X, Y.Y, Translation.X, Translation.Y);
	cairo_set_matrix(Cairo, &Matrix);
}

// Only builds the path; the caller fills or strokes it. Y points down, so the arcs run clockwise
// on screen from the top right, and cairo joins each to the next with a straight line.
void RoundedRectangle(cairo_t* Cairo, double Width, double Height, FVector4 Radii)
{
	// Radii: top-left, top-right, bottom-right, bottom-left; each no more than half the shorter side.
	const double Limit = FMath::Min(Width, Height) * 0.5;
	// A 100 by 40 box has a limit of 20, so a radius of 30 becomes 20 and the short sides turn
	// into half circles.
	const double TL = FMath::Clamp(Radii.X, 0.0, Limit), TR = FMath::Clamp(Radii.Y, 0.0, Limit);
	const double BR = FMath::Clamp(Radii.Z, 0.0, Limit), BL = FMath::Clamp(Radii.W, 0.0, Limit);
	// Without a new sub-path cairo would draw a line from an earlier current point to the first
	// arc.
	cairo_new_sub_path(Cairo);
	cairo_arc(Cairo, Width - TR, TR, TR, -UE_DOUBLE_HALF_PI, 0);
	cairo_arc(Cairo, Width - BR, Height - BR, BR, 0, UE_DOUBLE_HALF_PI);
	cairo_arc(Cairo, BL, Height - BL, BL, UE_DOUBLE_HALF_PI, UE_DOUBLE_PI);
	cairo_arc(Cairo, TL, TL, TL, UE_DOUBLE_PI, 1.5 * UE_DOUBLE_PI);
	cairo_close_path(Cairo);
}
} // namespace

namespace
{
/**
 * The font faces of every interface renderer, opened once for the process. Cairo keeps font faces (and scaled
 * fonts made from them) in caches of its own keyed by the FreeType face, past the destruction of the renderer that
 * made them: a face closed with its renderer could be found again by a later face opened at the same address, whose
 * text would then be drawn with the stale face's sizes.
 */
class FCairoFontFaces
{
public:
	static FCairoFontFaces& Get()
	{
		// Never destroyed: cairo's caches may hold the faces until the process ends.
		static FCairoFontFaces* Instance = new FCairoFontFaces();
		return *Instance;
	}

	/** The FreeType face of File and its cairo face, opened on first use; false when the file does not open. */
	bool Find(const FString& File, FT_Face& OutFace, cairo_font_face_t*& OutFontFace)
	{
		// Held while a face is opened as well, because FreeType does not allow two threads to open
		// faces on one library at once.
		FScopeLock Lock(&Mutex);
		FEntry* Found = Entries.Find(File);
		if (!Found)
		{
			FEntry Entry;
			if (!File.IsEmpty() && FreeType && FT_New_Face(FreeType, FStringToUTF8(File).c_str(), 0, &Entry.Face) == 0)
			{
				Entry.FontFace = cairo_ft_font_face_create_for_ft_face(Entry.Face, FT_LOAD_NO_HINTING);
			}
			else
			{
				// The failed entry is stored too, so a file that does not open is tried once and
				// not for each text element.
				Entry.Face = nullptr;
			}
			Found = &Entries.Add(File, Entry);
		}
		// The pointers are copied out under the lock, since a later Add may move the map's
		// entries. The table keeps ownership, so callers must not free them.
		OutFace = Found->Face;
		OutFontFace = Found->FontFace;
		return OutFace && OutFontFace;
	}

private:
	struct FEntry
	{
		FT_Face Face = nullptr;
		cairo_font_face_t* FontFace = nullptr;
	};

	FCairoFontFaces()
	{
		FT_Init_FreeType(&FreeType);
	}

	FCriticalSection Mutex;
	FT_Library FreeType = nullptr;
	TMap<FString, FEntry> Entries;
};
} // namespace

// Owns the surfaces in both maps. A null value means that the image was tried and could not be
// read.
struct FSlateCairoRenderer::FImpl
{
	/** Decoded brush images of the current frame and of style files (kept: they do not change). */
	TMap<const UObject*, cairo_surface_t*> FrameImages;
	TMap<FString, cairo_surface_t*> FileImages;

	~FImpl()
	{
		ClearFrame();
		for (const TPair<FString, cairo_surface_t*>& Image : FileImages)
		{
			cairo_surface_destroy(Image.Value);
		}
	}

	// The keys are plain object addresses. Keeping them past the frame could give a changed
	// texture, or a new one at the same address, the old image.
	void ClearFrame()
	{
		for (const TPair<const UObject*, cairo_surface_t*>& Image : FrameImages)
		{
			// Cairo ignores a null surface here, so failed entries need no test.
			cairo_surface_destroy(Image.Value);
		}
		FrameImages.Reset();
	}

	// Red and blue texel offsets: 2 and 0 for BGRA, 0 and 2 for RGBA (what the image decoders hand out).
	static cairo_surface_t* SurfaceFromTexels(const uint8* Pixels, int32 Width, int32 Height, int32 RedOffset, int32 BlueOffset)
	{
		// The caller owns the returned surface. Source rows are tightly packed, while cairo's rows
		// are Stride bytes apart.
		cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
		cairo_surface_flush(Surface);
		uint8* Data = cairo_image_surface_get_data(Surface);
		const int32 Stride = cairo_image_surface_get_stride(Surface);
		for (int32 Y = 0; Y < Height; ++Y)
		{
			uint32* Row = reinterpret_cast<uint32*>(Data + Y * Stride);
			for (int32 X = 0; X < Width; ++X)
			{
				const uint8* Texel = Pixels + (Y * Width + X) * 4;
				// Example: red 200 at alpha 128 is stored as 200 * 128 / 255 = 100, rounded down.
				// Alpha and green sit at bytes 3 and 1 in both texel orders.
				const uint32 Alpha = Texel[3];
				// Cairo keeps premultiplied alpha in native-endian words.
				Row[X] = (Alpha << 24) | ((Texel[RedOffset] * Alpha / 255) << 16) | ((Texel[1] * Alpha / 255) << 8) | (Texel[BlueOffset] * Alpha / 255);
			}
		}
		// Cairo requires a flush before its pixels are touched directly and this call afterwards,
		// so that it does not go on using what it had cached.
		cairo_surface_mark_dirty(Surface);
		return Surface;
	}

	// Returns a surface that stays owned by the caches, so the caller must not destroy it. Null
	// means no usable image, and DrawWindow then fills with the plain tint. A texture object takes
	// precedence over the resource name.
	cairo_surface_t* BrushImage(const FSlateBrush& Brush)
	{
		if (const UTexture2D* Texture = Cast<UTexture2D>(Brush.GetResourceObject()))
		{
			if (cairo_surface_t** Found = FrameImages.Find(Texture))
			{
				return *Found;
			}
			TArray<uint8> Pixels;
			cairo_surface_t* Surface = nullptr;
			const EPixelFormat Format = Texture->GetPixelFormat();
			const bool bEightBitColour = Format == PF_B8G8R8A8 || Format == PF_R8G8B8A8;
			// The size test keeps SurfaceFromTexels from reading past the array: a 64 by 64
			// texture needs 16384 bytes.
			if (bEightBitColour && Texture->GetMipData(Pixels, 0) && Pixels.Num() >= Texture->GetSizeX() * Texture->GetSizeY() * 4)
			{
				const bool bBgra = Format == PF_B8G8R8A8;
				Surface = SurfaceFromTexels(Pixels.GetData(), Texture->GetSizeX(), Texture->GetSizeY(), bBgra ? 2 : 0, bBgra ? 0 : 2);
			}
			// Null is stored as well, so an unreadable texture is not read again for other
			// elements of the same frame.
			FrameImages.Add(Texture, Surface);
			return Surface;
		}
		// The resource name serves as a file path; a relative one is looked up below the project's
		// content directory.
		const FString File = Brush.GetResourceName().IsNone() ? FString() : Brush.GetResourceName().ToString();
		if (File.IsEmpty())
		{
			return nullptr;
		}
		if (cairo_surface_t** Found = FileImages.Find(File))
		{
			return *Found;
		}
		TArray<uint8> Bytes;
		TArray<uint8> Pixels;
		int32 Width = 0;
		int32 Height = 0;
		cairo_surface_t* Surface = nullptr;
		const FString Path = FPaths::IsRelative(File) ? FPaths::Combine(FPaths::ProjectContentDir(), File) : File;
		if (FFileHelper::LoadFileToArray(Bytes, *Path) && IImageWrapperModule::Get().DecompressImage(Bytes.GetData(), Bytes.Num(), ERGBFormat::BGRA, 8, Pixels, Width, Height))
		{
			// BGRA was asked for above, hence red at byte 2 and blue at byte 0.
			Surface = SurfaceFromTexels(Pixels.GetData(), Width, Height, 2, 0);
		}
		// A failure is remembered for the life of the renderer, so a file that turns up later is
		// not picked up.
		FileImages.Add(File, Surface);
		return Surface;
	}
};

FSlateCairoRenderer::FSlateCairoRenderer()
	: Impl(MakeUnique<FImpl>())
{
}

// Defaulted here, where FImpl is complete, because the unique pointer has to destroy it.
FSlateCairoRenderer::~FSlateCairoRenderer() = default;

namespace
{
/** Draws the part (U0,V0)-(U1,V1) of Image stretched over the local rectangle (X0,Y0)-(X1,Y1). */
void DrawImagePart(cairo_t* Cairo, cairo_surface_t* Image, double U0, double V0, double U1, double V1, double X0, double Y0, double X1, double Y1, double Alpha)
{
	// U and V are fractions of the image, turned into pixels here.
	const double ImageWidth = cairo_image_surface_get_width(Image);
	const double ImageHeight = cairo_image_surface_get_height(Image);
	const double SourceWidth = (U1 - U0) * ImageWidth;
	const double SourceHeight = (V1 - V0) * ImageHeight;
	// Also drops the empty cells of a nine-slice image, for example the left column when the left
	// margin is 0. Scaling by them would divide by zero.
	if (SourceWidth <= 0 || SourceHeight <= 0 || X1 <= X0 || Y1 <= Y0)
	{
		return;
	}
	cairo_save(Cairo);
	// The paint below covers all of the current clip, and padding repeats the edge texels without
	// end, so the target rectangle has to bound it.
	cairo_rectangle(Cairo, X0, Y0, X1 - X0, Y1 - Y0);
	cairo_clip(Cairo);
	cairo_translate(Cairo, X0, Y0);
	// From here one unit is one source pixel. Example: U 0.25 to 0.75 of an image 100 pixels wide
	// is 50 pixels; over a target 200 wide the scale is 4 and the image shifts by -25.
	cairo_scale(Cairo, (X1 - X0) / SourceWidth, (Y1 - Y0) / SourceHeight);
	cairo_set_source_surface(Cairo, Image, -U0 * ImageWidth, -V0 * ImageHeight);
	cairo_pattern_set_filter(cairo_get_source(Cairo), CAIRO_FILTER_BILINEAR);
	// Edge texels repeat outward instead of fading into transparency.
	cairo_pattern_set_extend(cairo_get_source(Cairo), CAIRO_EXTEND_PAD);
	cairo_paint_with_alpha(Cairo, Alpha);
	cairo_restore(Cairo);
}

/** Tints an image drawn in the current clip: multiplies the colour channels by Tint. */
void DrawTintedImage(cairo_t* Cairo, cairo_surface_t* Image, const FLinearColor& Tint, ESlateDrawEffect Effects, const TFunctionRef<void(cairo_t*, cairo_surface_t*, double)>& Draw)
{
	// An untinted image needs no groups and is drawn straight to the target. Draw is called
	// exactly once on either path.
	const bool bPlain = Tint.R >= 0.999f && Tint.G >= 0.999f && Tint.B >= 0.999f && !EnumHasAnyFlags(Effects, ESlateDrawEffect::DisabledEffect);
	if (bPlain)
	{
		Draw(Cairo, Image, FMath::Clamp(Tint.A, 0.0f, 1.0f));
		return;
	}
	// Multiply by the tint in a group: the image, then the tint colour with the multiply operator, masked by the image.
	cairo_push_group(Cairo);
	// Drawn without the tint's alpha, which is applied once in the final paint.
	Draw(Cairo, Image, 1.0);
	cairo_pattern_t* Drawn = cairo_pop_group(Cairo);
	cairo_push_group(Cairo);
	cairo_set_source(Cairo, Drawn);
	cairo_paint(Cairo);
	cairo_set_operator(Cairo, CAIRO_OPERATOR_MULTIPLY);
	SetColor(Cairo, FLinearColor(Tint.R, Tint.G, Tint.B, 1.0f), Effects);
	cairo_paint(Cairo);
	cairo_pattern_t* Tinted = cairo_pop_group(Cairo);
	cairo_set_operator(Cairo, CAIRO_OPERATOR_OVER);
	cairo_push_group(Cairo);
	cairo_set_source(Cairo, Tinted);
	// Multiplying over transparent pixels leaves the bare tint colour there, so the result is cut
	// back to the image's own coverage.
	cairo_mask(Cairo, Drawn);
	cairo_pattern_t* Masked = cairo_pop_group(Cairo);
	cairo_set_source(Cairo, Masked);
	const float Alpha = EnumHasAnyFlags(Effects, ESlateDrawEffect::DisabledEffect) ? Tint.A * 0.45f : Tint.A;
	cairo_paint_with_alpha(Cairo, FMath::Clamp(Alpha, 0.0f, 1.0f));
	// Each popped group is owned by this function. Drawn serves as source and then as mask, so it
	// can be released only now.
	cairo_pattern_destroy(Masked);
	cairo_pattern_destroy(Tinted);
	cairo_pattern_destroy(Drawn);
}
} // namespace

// Paints back to front and returns Size.X * Size.Y pixels, row by row. An empty size clears
// OutPixels and returns false.
bool FSlateCairoRenderer::DrawWindow(const FSlateWindowElementList& Elements, FIntPoint Size, TArray<FColor>& OutPixels, const FLinearColor& Background, FVector2D WindowOrigin)
{
	if (Size.X <= 0 || Size.Y <= 0)
	{
		OutPixels.Reset();
		return false;
	}
	cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Size.X, Size.Y);
	cairo_t* Cairo = cairo_create(Surface);
	// SOURCE replaces the pixels with their alpha, so a translucent background is stored as given.
	// Elements are then blended with OVER.
	cairo_set_operator(Cairo, CAIRO_OPERATOR_SOURCE);
	SetColor(Cairo, Background, ESlateDrawEffect::None);
	cairo_paint(Cairo);
	cairo_set_operator(Cairo, CAIRO_OPERATOR_OVER);

	TArray<const FSlateDrawElement*> Ordered;
	for (const FSlateDrawElement& Element : Elements.GetDrawElements())
	{
		Ordered.Add(&Element);
	}
	// The sort has to be stable: elements on one layer keep their list order, and the later one is
	// painted on top.
	Algo::StableSort(Ordered, [](const FSlateDrawElement* A, const FSlateDrawElement* B)
					 { return A->GetLayer() < B->GetLayer(); });

	const TArray<TArray<FSlateClippingZone>>& ClipStates = Elements.GetClippingStates();
	for (const FSlateDrawElement* Element : Ordered)
	{
		cairo_save(Cairo);
		cairo_identity_matrix(Cairo);
		// An index outside the list means that the element is not clipped.
		if (ClipStates.IsValidIndex(Element->GetClippingIndex()))
		{
			// Each cairo_clip narrows the clip so far, so the element shows only where all its
			// zones overlap. Zones are drawn as four-cornered paths, which also fits rotated ones.
			// Their corners are in window space, so this must come before SetTransform.
			for (const FSlateClippingZone& Zone : ClipStates[Element->GetClippingIndex()])
			{
				cairo_move_to(Cairo, Zone.TopLeft.X - WindowOrigin.X, Zone.TopLeft.Y - WindowOrigin.Y);
				cairo_line_to(Cairo, Zone.TopRight.X - WindowOrigin.X, Zone.TopRight.Y - WindowOrigin.Y);
				cairo_line_to(Cairo, Zone.BottomRight.X - WindowOrigin.X, Zone.BottomRight.Y - WindowOrigin.Y);
				cairo_line_to(Cairo, Zone.BottomLeft.X - WindowOrigin.X, Zone.BottomLeft.Y - WindowOrigin.Y);
				cairo_close_path(Cairo);
				cairo_clip(Cairo);
			}
		}
		const FPaintGeometry& Geometry = Element->GetPaintGeometry();
		const FVector2D LocalSize = Geometry.GetLocalSize();
		const ESlateDrawEffect Effects = Element->GetDrawEffects();
		const FLinearColor& Tint = Element->GetTint();
		SetTransform(Cairo, Geometry.GetAccumulatedRenderTransform(), WindowOrigin);
		switch (Element->GetElementType())
		{
		case EElementType::ET_Box:
		case EElementType::ET_Border:
		{
			const FSlateBrush& Brush = Element->Brush;
			cairo_surface_t* Image = Brush.DrawAs == ESlateBrushDrawType::NoDrawType ? nullptr : Impl->BrushImage(Brush);
			const FMargin& Margin = Brush.GetMargin();
			// Margins are fractions of the image. Image brushes ignore them and stretch as a
			// whole.
			const bool bSliced = Brush.DrawAs != ESlateBrushDrawType::Image && (Margin.Left > 0 || Margin.Top > 0 || Margin.Right > 0 || Margin.Bottom > 0);
			const bool bBorder = Element->GetElementType() == EElementType::ET_Border;
			if (!Image)
			{
				if (bBorder)
				{
					// A border without an image: its margins, in image pixels, as solid edges.
					const FVector2D ImageSize = Brush.GetImageSize();
					const double L = Margin.Left * ImageSize.X, R = Margin.Right * ImageSize.X, T = Margin.Top * ImageSize.Y, B = Margin.Bottom * ImageSize.Y;
					// Under the even-odd rule the inner rectangle, covered twice, stays empty. A
					// 100 by 50 box with edges of 2 keeps a hole of 96 by 46. Edges wider than the
					// box leave no hole, so all of it is filled.
					cairo_set_fill_rule(Cairo, CAIRO_FILL_RULE_EVEN_ODD);
					cairo_rectangle(Cairo, 0, 0, LocalSize.X, LocalSize.Y);
					cairo_rectangle(Cairo, L, T, FMath::Max(0.0, LocalSize.X - L - R), FMath::Max(0.0, LocalSize.Y - T - B));
				}
				else
				{
					cairo_rectangle(Cairo, 0, 0, LocalSize.X, LocalSize.Y);
				}
				SetColor(Cairo, Tint, Effects);
				cairo_fill(Cairo);
				break;
			}
			const FVector2D ImageSize(cairo_image_surface_get_width(Image), cairo_image_surface_get_height(Image));
			DrawTintedImage(Cairo, Image, Tint, Effects, [&](cairo_t* Target, cairo_surface_t* Source, double Alpha)
							{
					if (!bSliced)
					{
						DrawImagePart(Target, Source, 0, 0, 1, 1, 0, 0, LocalSize.X, LocalSize.Y, Alpha);
						return;
					}
					// Nine slices: corners keep their image size, edges stretch one way, the centre both.
					const double U[4] = {0, Margin.Left, 1 - Margin.Right, 1};
					const double V[4] = {0, Margin.Top, 1 - Margin.Bottom, 1};
					// Corners take the size the brush states, which may differ from the image's
					// real pixel size; that is used only when the brush states none.
					const FVector2D Drawn = Brush.GetImageSize().IsNearlyZero() ? ImageSize : Brush.GetImageSize();
					// Example: margins of 0.25 on a 32 pixel image in a box 200 wide give X = 0,
					// 8, 192, 200 against U = 0, 0.25, 0.75, 1. In a box narrower than both
					// corners X[2] falls below X[1], and DrawImagePart skips the middle column.
					const double X[4] = {0, Margin.Left * Drawn.X, LocalSize.X - Margin.Right * Drawn.X, LocalSize.X};
					const double Y[4] = {0, Margin.Top * Drawn.Y, LocalSize.Y - Margin.Bottom * Drawn.Y, LocalSize.Y};
					for (int32 Row = 0; Row < 3; ++Row)
					{
						for (int32 Column = 0; Column < 3; ++Column)
						{
							// A border leaves its centre open.
							if (bBorder && Row == 1 && Column == 1)
							{
								continue;
							}
							DrawImagePart(Target, Source, U[Column], V[Row], U[Column + 1], V[Row + 1], X[Column], Y[Row], X[Column + 1], Y[Row + 1], Alpha);
						}
					} });
			break;
		}
		case EElementType::ET_RoundedBox:
		{
			const FSlateBrush& Brush = Element->Brush;
			const FSlateBrushOutlineSettings& Outline = Brush.OutlineSettings;
			const FVector4 Radii = Outline.RoundingType == ESlateBrushRoundingType::HalfHeightRadius
									   ? FVector4(LocalSize.Y * 0.5, LocalSize.Y * 0.5, LocalSize.Y * 0.5, LocalSize.Y * 0.5)
									   : Outline.CornerRadii;
			// A stroke lies half on each side of its path. Moving the path in by half the width
			// keeps the outline inside the box: with width 4 the path runs at 2 and the stroke
			// covers 0 to 4.
			const double Inset = Outline.Width * 0.5;
			cairo_save(Cairo);
			cairo_translate(Cairo, Inset, Inset);
			RoundedRectangle(Cairo, LocalSize.X - 2 * Inset, LocalSize.Y - 2 * Inset, Radii);
			// Undoes only the translation. The path is not part of cairo's saved state and its
			// points are already transformed, so it stays in place.
			cairo_restore(Cairo);
			SetColor(Cairo, Tint, Effects);
			// Keeps the path, so that the outline can stroke the same shape.
			cairo_fill_preserve(Cairo);
			if (Outline.Width > 0)
			{
				FLinearColor OutlineColor = Outline.Color.GetSpecifiedColor();
				if (Outline.bUseBrushTransparency)
				{
					OutlineColor.A *= Tint.A;
				}
				SetColor(Cairo, OutlineColor, Effects);
				cairo_set_line_width(Cairo, Outline.Width);
				cairo_stroke(Cairo);
			}
			// Without an outline the path is still there, and the cairo_restore at the end would
			// not remove it: it would be joined to the next element's path.
			cairo_new_path(Cairo);
			break;
		}
		case EElementType::ET_Text:
		{
			FT_Face Face = nullptr;
			cairo_font_face_t* FontFace = nullptr;
			// Text whose font file cannot be opened is left out.
			if (!FCairoFontFaces::Get().Find(GetFontMeasureService()->ResolveFontFile(Element->Font), Face, FontFace))
			{
				break;
			}
			const TSharedRef<FSlateFontMeasure> Measure = GetFontMeasureService();
			// Font sizes are in points and become pixels at 96 per inch: 12 points are 16 pixels.
			const double PixelSize = Element->Font.Size * 96.0 / 72.0;
			const float LineHeight = Measure->GetLineHeight(Element->Font);
			// The baseline value is added to the line height, so it counts from the line's bottom
			// edge: a height of 20 and a value of -5 put the glyphs at Y = 15.
			const double BaselineOffset = LineHeight + Measure->GetBaseline(Element->Font);
			cairo_set_font_face(Cairo, FontFace);
			cairo_set_font_size(Cairo, PixelSize);
			cairo_font_options_t* Options = cairo_font_options_create();
			cairo_font_options_set_antialias(Options, CAIRO_ANTIALIAS_GRAY);
			cairo_font_options_set_hint_style(Options, CAIRO_HINT_STYLE_NONE);
			cairo_set_font_options(Cairo, Options);
			// Cairo has taken its own copy of the options by now.
			cairo_font_options_destroy(Options);
			SetColor(Cairo, Tint, Effects);
			// Glyphs are placed with the measure's own advances, so painted text matches the laid-out size.
			TArray<cairo_glyph_t> Glyphs;
			double X = 0;
			double Y = BaselineOffset;
			for (TCHAR Character : Element->Text)
			{
				if (Character == TEXT('\n'))
				{
					X = 0;
					Y += LineHeight;
					continue;
				}
				// Skipped so that a carriage return with a line feed counts as one line break.
				if (Character == TEXT('\r'))
				{
					continue;
				}
				cairo_glyph_t& Glyph = Glyphs.AddDefaulted_GetRef();
				// A character the font lacks gives index 0, which draws the font's missing-glyph
				// shape and still advances X.
				Glyph.index = FT_Get_Char_Index(Face, FT_ULong(Character));
				Glyph.x = X;
				Glyph.y = Y;
				X += Measure->GetAdvance(Character, Element->Font);
			}
			cairo_show_glyphs(Cairo, Glyphs.GetData(), Glyphs.Num());
			break;
		}
		case EElementType::ET_Line:
		case EElementType::ET_Spline:
		{
			const TArray<FVector2D>& Points = Element->LocalPoints;
			if (Points.Num() < 2)
			{
				break;
			}
			cairo_move_to(Cairo, Points[0].X, Points[0].Y);
			// Four points are a cubic Bezier curve: start, two control points, end. A spline with
			// another number of points is drawn as straight segments.
			if (Element->GetElementType() == EElementType::ET_Spline && Points.Num() == 4)
			{
				cairo_curve_to(Cairo, Points[1].X, Points[1].Y, Points[2].X, Points[2].Y, Points[3].X, Points[3].Y);
			}
			else
			{
				for (int32 Index = 1; Index < Points.Num(); ++Index)
				{
					cairo_line_to(Cairo, Points[Index].X, Points[Index].Y);
				}
			}
			cairo_set_antialias(Cairo, Element->bAntialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
			// The width is in local units, so the element's transform scales it along with the
			// points.
			cairo_set_line_width(Cairo, FMath::Max(1.0f, Element->Thickness));
			cairo_set_line_join(Cairo, CAIRO_LINE_JOIN_ROUND);
			SetColor(Cairo, Tint, Effects);
			cairo_stroke(Cairo);
			break;
		}
		case EElementType::ET_Gradient:
		{
			const TArray<FSlateGradientStop>& Stops = Element->GradientStops;
			if (Stops.Num() == 0)
			{
				break;
			}
			// Vertical gradients have their stops along X (the colour changes left to right), horizontal along Y.
			const bool bAlongX = Element->GradientType == Orient_Vertical;
			const double Length = bAlongX ? LocalSize.X : LocalSize.Y;
			// A length of at least 1 keeps the gradient's two end points apart for an empty box.
			cairo_pattern_t* Pattern = bAlongX ? cairo_pattern_create_linear(0, 0, FMath::Max(Length, 1.0), 0) : cairo_pattern_create_linear(0, 0, 0, FMath::Max(Length, 1.0));
			for (const FSlateGradientStop& Stop : Stops)
			{
				// Stop positions are in local units, while cairo wants fractions: 150 in a box 200
				// wide becomes 0.75. Positions outside the box move to its edge.
				const double At = Length > 0 ? FMath::Clamp((bAlongX ? Stop.Position.X : Stop.Position.Y) / Length, 0.0, 1.0) : 0.0;
				const FColor Display = Stop.Color.ToFColor(true);
				cairo_pattern_add_color_stop_rgba(Pattern, At, Display.R / 255.0, Display.G / 255.0, Display.B / 255.0, FMath::Clamp(Stop.Color.A, 0.0f, 1.0f));
			}
			cairo_rectangle(Cairo, 0, 0, LocalSize.X, LocalSize.Y);
			cairo_set_source(Cairo, Pattern);
			cairo_fill(Cairo);
			cairo_pattern_destroy(Pattern);
			break;
		}
		case EElementType::ET_CustomVerts:
		{
			// Positions are already in window space; each triangle shades between its corner colours.
			cairo_identity_matrix(Cairo);
			const TArray<FSlateVertex>& Vertices = Element->Vertices;
			const TArray<SlateIndex>& Indices = Element->Indices;
			cairo_pattern_t* Mesh = cairo_pattern_create_mesh();
			// One or two indices left over at the end are ignored: 8 indices make two triangles.
			for (int32 Index = 0; Index + 2 < Indices.Num(); Index += 3)
			{
				// A mesh patch may have up to four sides; given three corners, cairo closes it as
				// a triangle.
				cairo_mesh_pattern_begin_patch(Mesh);
				for (int32 Corner = 0; Corner < 3; ++Corner)
				{
					const FSlateVertex& Vertex = Vertices[int32(Indices[Index + Corner])];
					const double PX = Vertex.Position.X - WindowOrigin.X;
					const double PY = Vertex.Position.Y - WindowOrigin.Y;
					Corner == 0 ? cairo_mesh_pattern_move_to(Mesh, PX, PY) : cairo_mesh_pattern_line_to(Mesh, PX, PY);
				}
				for (int32 Corner = 0; Corner < 3; ++Corner)
				{
					const FColor& Color = Vertices[int32(Indices[Index + Corner])].Color;
					// Vertex colours go in as they are, as display values, unlike the linear tints
					// that pass through SetColor.
					cairo_mesh_pattern_set_corner_color_rgba(Mesh, Corner, Color.R / 255.0, Color.G / 255.0, Color.B / 255.0, Color.A / 255.0);
				}
				cairo_mesh_pattern_end_patch(Mesh);
			}
			cairo_set_source(Cairo, Mesh);
			// The paint covers the whole clip, but the mesh is transparent outside its patches, so
			// only the triangles show.
			cairo_paint_with_alpha(Cairo, EnumHasAnyFlags(Effects, ESlateDrawEffect::DisabledEffect) ? 0.45 : 1.0);
			cairo_pattern_destroy(Mesh);
			break;
		}
		default:
			break;
		}
		cairo_restore(Cairo);
	}
	cairo_destroy(Cairo);
	// Pending drawing has to reach the memory before the pixels are read below.
	cairo_surface_flush(Surface);

	// Left uninitialised because the loop below writes each pixel.
	OutPixels.SetNumUninitialized(Size.X * Size.Y);
	const uint8* Data = cairo_image_surface_get_data(Surface);
	const int32 Stride = cairo_image_surface_get_stride(Surface);
	for (int32 Y = 0; Y < Size.Y; ++Y)
	{
		const uint32* Row = reinterpret_cast<const uint32*>(Data + Y * Stride);
		for (int32 X = 0; X < Size.X; ++X)
		{
			const uint32 Word = Row[X];
			const uint32 Alpha = Word >> 24;
			// Undoes the premultiplied alpha, rounding to the nearest: 100 at alpha 128 gives
			// (25500 + 64) / 128 = 199. Alpha 0 has no colour to recover and would divide by zero,
			// so it gives 0.
			auto Straight = [Alpha](uint32 Channel)
			{ return uint8(Alpha == 0 ? 0 : FMath::Min<uint32>(255, (Channel * 255 + Alpha / 2) / Alpha)); };
			OutPixels[Y * Size.X + X] = FColor(Straight((Word >> 16) & 0xFF), Straight((Word >> 8) & 0xFF), Straight(Word & 0xFF), uint8(Alpha));
		}
	}
	cairo_surface_destroy(Surface);
	// Textures may change before the next frame, so their copies go now; file images stay.
	Impl->ClearFrame();
	return true;
}
