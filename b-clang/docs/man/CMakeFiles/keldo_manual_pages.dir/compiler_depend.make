# Empty custom commands generated dependencies file for keldo_manual_pages.
# This may be replaced when dependencies are built.
