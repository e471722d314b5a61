#pragma once
// Control ids of the progress window (form Status).

namespace seqwright::ui {

inline constexpr int kStatusLabel1Id = 201;  // the status text
inline constexpr int kPicture1Id = 202;      // the white box
inline constexpr int kLabel2Id = 203;        // the percent text, in Picture1
inline constexpr int kShape1Id = 204;        // the yellow bar, in Picture1

}  // namespace seqwright::ui
