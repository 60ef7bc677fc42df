#!/bin/sh
# Placeholder until the driver lands.
echo "jexqcc built in $1"
