// The decoders' console lines go nowhere in the fuzz targets built from the
// decoders alone.

void ImageDecodeMessage(const char*) {}
