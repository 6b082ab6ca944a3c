"""Builds the resources of the resident-font data module QELT_F01 from free metric sources."""
