// The interface pictures of the logo, loading and menu scenes and of the exit button. Each is
// first looked up among the packaged sprites of the screen's size class ("Sprites/<class>/<name>"
// through AssetLoader); when the asset builder made none, a picture is generated here instead
// (once per run), so the scenes always look finished.
#pragma once

#include "engine/core/color.h"
#include "engine/render/sprite.h"

#include <memory>
#include <string>

namespace app::art {

// Names of the packaged sprites the scenes ask for (the asset builder's interface sprites).
inline constexpr const char* kLogo = "logo";
inline constexpr const char* kSongButton = "song_button";
inline constexpr const char* kThumbnailFrame = "thumbnail_frame";
inline constexpr const char* kOverlay = "overlay";
inline constexpr const char* kAdMarker = "ad_marker";
inline constexpr const char* kPlayButton = "button_play";
inline constexpr const char* kBackButton = "button_back";
inline constexpr const char* kNextButton = "button_next";
inline constexpr const char* kPreviousButton = "button_previous";
inline constexpr const char* kCloseButton = "button_close";
inline constexpr const char* kPanel = "panel";
// Pictures only this file makes.
inline constexpr const char* kMenuBackground = "menu_background";
inline constexpr const char* kBarTrack = "bar_track";
inline constexpr const char* kPaintDrop = "paint_drop";
inline constexpr const char* kDoneBadge = "badge_done";

// Where the song button's picture keeps the thumbnail: a square on the left, as fractions of
// the card's height (its left edge and size) and its centre's rise above the card's centre.
inline constexpr float kThumbnailLeft = 0.10f;
inline constexpr float kThumbnailSize = 0.80f;
inline constexpr float kThumbnailRise = 0.02f;
// The thumbnail frame's border as a fraction of its size (the frame reaches this far past the
// thumbnail on every side and rounds its corners).
inline constexpr float kFrameBorder = 8.0f / 144.0f;

// The packaged sprite `name`, else the generated picture of that name (null for an unknown name).
std::shared_ptr<engine::Sprite> sprite(const std::string& name);
// Only the generated picture, whatever the packages hold.
std::shared_ptr<engine::Sprite> generated(const std::string& name);

// Colours the scenes share (the asset builder's palette).
inline constexpr engine::Color kInk{0.180f, 0.227f, 0.349f, 1.0f};
inline constexpr engine::Color kSoftInk{0.42f, 0.46f, 0.58f, 1.0f};
inline constexpr engine::Color kCoral{1.0f, 0.420f, 0.420f, 1.0f};
inline constexpr engine::Color kOrange{1.0f, 0.624f, 0.263f, 1.0f};
inline constexpr engine::Color kYellow{1.0f, 0.824f, 0.247f, 1.0f};
inline constexpr engine::Color kGreen{0.243f, 0.769f, 0.427f, 1.0f};
inline constexpr engine::Color kTeal{0.133f, 0.722f, 0.690f, 1.0f};
inline constexpr engine::Color kBlue{0.302f, 0.588f, 1.0f, 1.0f};
inline constexpr engine::Color kPurple{0.608f, 0.365f, 0.898f, 1.0f};
inline constexpr engine::Color kPink{0.945f, 0.357f, 0.710f, 1.0f};
inline constexpr engine::Color kCream{0.99f, 0.97f, 0.93f, 1.0f};

}  // namespace app::art
