#!/usr/bin/env bash
# Makes, on the Unix side, the folders the Recycle Bin table test moves items out of through Wine's
# shell: names Win32 can't create (a backslash, bytes that are no UTF-8, case twins, device names,
# links), each case in a folder of its own, the item in question with a size no other item there has.
#   make_recycle_names.sh FOLDER
set -eu
root=$1
rm -rf "$root"
mkdir -p "$root"
cd "$root"
# A file of N bytes.
file() { head -c "$2" /dev/zero | tr '\0' x >"$1"; }

mkdir outside link
file outside/link-target.bin 9000
ln -s ../outside/link-target.bin link/np-link
file link/small.bin 10

mkdir devices
n=9000
for name in com1 COM1 aux com1.txt nul.txt lpt1 prn 'com1 .txt' $'com\xc2\xb9' 'conin$' NUL.tar.gz Lpt0; do
  file "devices/$name" $n
  n=$((n - 100))
done
file devices/small.bin 10

mkdir -p backslash/back
file backslash/back/slash 5
file 'backslash/back\slash' 9000

mkdir forbidden
n=9000
for name in 'que?ry' 'a:b' 'pi|pe' 'st*r' '"q"' '<lt>' $'line\nbreak' $'tab\tname'; do
  file "forbidden/$name" $n
  n=$((n - 100))
done

for dir in twins stale; do
  mkdir "$dir"
  file "$dir/keep" 9000
  file "$dir/Keep" 500
  file "$dir/KEEP" 100
done

mkdir lossy lossy-alone
file $'lossy/bad\xffutf' 9000
file $'lossy/bad\xfeutf' 100
file $'lossy-alone/solo\xffname' 9000
file lossy-alone/small.bin 10

mkdir -p $'lossy-folder/d\xff' $'lossy-folder/d\xfe'
file $'lossy-folder/d\xff/inner.bin' 9000
file $'lossy-folder/d\xfe/inner.bin' 100

mkdir -p 'backslash-folder/x\y' backslash-folder/x/y
file 'backslash-folder/x\y/inner.bin' 9000
file backslash-folder/x/y/inner.bin 5

mkdir plain
file plain/plain.bin 9000
file plain/small.bin 10
