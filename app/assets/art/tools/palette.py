"""The one palette of the app's pictures (documented in ../palette.md)."""

C = {
    "coral": "#E1676B",        # brand, headers, primary buttons, "review due"
    "coralDark": "#C44A4F",    # pressed coral, coral shading
    "coralLight": "#F2A3A1",   # coral highlights
    "coralTint": "#FBE3E0",    # selected rows, soft coral fills
    "coralDeep": "#B93E44",    # coral fills that carry small white text (5.5:1)
    "cream": "#FFF7EE",        # app background
    "creamDeep": "#F8EBDD",    # alternate rows, cards on cream
    "sand": "#EBDCCB",         # dividers, outlines on cream
    "charcoal": "#3B3A40",     # text, dark icons
    "grey": "#8C8580",         # neutral pictures, disabled fills under large white text
    "greyDark": "#6F6964",     # secondary text, neutral buttons with white text (5.4:1)
    "greyLight": "#CFC7BF",    # disabled, "missed"
    "white": "#FFFFFF",
    "studied": "#8ACFB1",      # "studied" (calm mint)
    "studiedDark": "#3D8A6C",  # icons and text on "studied"
    "booked": "#5068AE",       # "review booked" (calm blue)
    "bookedDark": "#34477F",   # shading on "booked"
    "gold": "#F2B64C",         # stars, scores, grade-5 radiance
    "goldLight": "#FCE3A8",
    "night": "#4A4E7C",        # the sleepy cat's night sky
    "fur": "#F3B27A",          # the cat's fur
    "furDark": "#DE8C4E",      # the cat's stripes
    "furLight": "#FFF3E6",     # the cat's muzzle, belly, paws
    "shadow": "#3B3A40",       # soft shadows (always translucent)
}
