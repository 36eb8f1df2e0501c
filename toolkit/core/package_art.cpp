/*
 * Chooses the package entry and its density for a layout's image name at a display scale.
 */
#include "toolkit/core/package_art.h"

#include "toolkit/core/image_variants.h"
#include "toolkit/core/zip_archive.h"

PackageArt ChoosePackageArt(const CZipArchive& archive, const wchar_t* name, const UIScale& scale) {
    if (UsesTwiceSizeArt(scale)) {
        const CUIString twice = TwiceSizeName(name);
        // A missing or empty variant name falls back to the plain name at density 1.
        if (!twice.IsEmpty() && archive.FindEntry(twice.GetData()) >= 0) return PackageArt{twice, kTwiceSizeDensity};
    }
    return PackageArt{CUIString(name != nullptr ? name : L""), 1};
}
