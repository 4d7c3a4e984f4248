#include "engine/Files/Graphics/Graphics_DataFile.h"

#include "engine/Files/Diredi/Diredi_ChunkRecords.h"
#include "engine/Files/Graphics/Graphics_FontTable.h"
#include "engine/Files/Graphics/Graphics_Image.h"
#include "engine/Files/Graphics/Graphics_Sprite.h"
#include "engine/Files/Graphics/Graphics_Texture.h"

#include <vector>

DataFileGraphicsCounts LoadDataFileGraphics(const std::string& image, const GameDataRecords& records)
{
    // Pages are decoded through the installed decoders.
    InstallImageDecoders();
    std::vector<uint32_t> flags, offsets, sizes;
    for (const TexturePageRecord& page : records.texturePages) {
        flags.push_back(page.flags);
        offsets.push_back(page.dataOffset);
        sizes.push_back(page.dataSize);
    }
    DataFileGraphicsCounts counts;
    counts.pages = LoadGameDataTextures(reinterpret_cast<const uint8_t*>(image.data()), int64_t(image.size()),
        flags.data(), offsets.data(), sizes.data(), int32_t(flags.size()), records.texturePageItems.data(),
        int32_t(records.texturePageItems.size()));
    // Fonts and sprites name page entries, so they follow the pages.
    const int32_t version = records.header ? records.header->bytecodeVersion : 0;
    counts.fonts = LoadFontTable(image, records.fonts, version);
    const bool version2 = records.header && records.header->majorVersion >= 2;
    counts.sprites = LoadSpriteTable(image, records.sprites, version2);
    return counts;
}

void FreeDataFileGraphics()
{
    ClearFontTable();
    ClearSpriteTable();
    ForgetGameDataTextures();
}
