# Empty custom commands generated dependencies file for keldo_debian_changelog.
# This may be replaced when dependencies are built.
