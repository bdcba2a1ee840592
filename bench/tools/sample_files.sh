# Sourced by the whole-process benchmark scripts, with $root set: the disks and pictures they time.

# DIR/full.d64, a full directory of 144 small files, and DIR/many.d81 with 200 larger ones (cc1541).
write_listing_disks() {
  local dir=$1 i args=()
  head -c 600 /dev/urandom >"$dir/part"
  for i in $(seq 1 144); do args+=(-f "part $i" -w "$dir/part"); done
  cc1541 -q "${args[@]}" "$dir/full.d64" >/dev/null
  head -c 3000 /dev/urandom >"$dir/big"
  args=()
  for i in $(seq 1 200); do args+=(-f "big $i" -w "$dir/big"); done
  cc1541 -q "${args[@]}" "$dir/many.d81" >/dev/null
}

# DIR/samples, one picture file of each of six formats, and DIR/pictures.d81 with 150 pictures
# (cc1541 and cbmconvert).
write_picture_samples() {
  local dir=$1
  /usr/bin/python3 "$root/bench/pictures/make_samples.py" "$dir/samples"
  /usr/bin/python3 "$root/bench/thumbnails/make_picture_disk.py" "$dir/pictures.d81"
}
