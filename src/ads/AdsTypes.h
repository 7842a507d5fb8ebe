#pragma once

// Registers the advertising layer's component types.
void RegisterAdsTypes();
